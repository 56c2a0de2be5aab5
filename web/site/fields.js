// The tank's and the lab's fields: their texts, their problems in the reader's words, and
// the page's address, which holds them so that a link restores them.
import { words } from "./words.js";

export const FIELDS = ["v1", "v2", "v3", "v4", "length", "height", "vmax", "terms"];
export const LAB_FIELDS = ["levels", "fieldlinecount", "scale"];
const SWITCHES = ["equipotentials", "fieldlines"];

export const field = (id) => document.getElementById(id);

export function fieldTexts(ids = FIELDS) {
    return Object.fromEntries(ids.map((id) => [id, field(id).value]));
}

// The address's values are only ever field texts and switches.
export function restoreFromAddress() {
    const parameters = new URLSearchParams(location.search);
    for (const id of [...FIELDS, ...LAB_FIELDS]) {
        if (parameters.has(id)) field(id).value = parameters.get(id);
    }
    for (const id of SWITCHES) {
        if (parameters.has(id)) field(id).checked = parameters.get(id) === "1";
    }
}

// The fields' texts and switches, as the address holds them.
export function addressParameters() {
    const parameters = new URLSearchParams(fieldTexts([...FIELDS, ...LAB_FIELDS]));
    for (const id of SWITCHES) parameters.set(id, field(id).checked ? "1" : "0");
    return parameters;
}

export function writeAddress(parameters) {
    history.replaceState(null, "", `${location.pathname}?${parameters}`);
}

// Names each field's problem beside it, {kind, least, most} by field id, and clears the
// others of `ids`.
export function showProblems(problems, ids) {
    for (const id of ids) {
        const problem = problems[id];
        const input = field(id);
        const text = document.getElementById(`${id}-problem`);
        text.textContent = problem ? words.problems[problem.kind](problem) : "";
        if (problem) input.setAttribute("aria-invalid", "true");
        else input.removeAttribute("aria-invalid");
    }
}
