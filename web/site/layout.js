// The tank of electrodes: the preset chosen, the editor over the map (an SVG of the
// layout's electrodes and insulators to select, drag, resize and type), its walls, and the
// layout's JSON in the address and in files. The engine reads and solves the JSON; this
// module only edits it, every position snapped to a whole pixel.
import { download } from "./downloads.js";
import { field } from "./fields.js";
import { layoutProblem, numberText, words } from "./words.js";

const SIDES = ["top", "right", "bottom", "left"];
const SVG = "http://www.w3.org/2000/svg";
// The most an address may hold with its layout.
const ADDRESS_LIMIT = 8192;
// A press this close to a thin shape, in CSS pixels, still takes it.
const GRAB_PIXELS = 6;

const editor = document.getElementById("layout");
const mapCanvas = document.getElementById("map");
const problemText = document.getElementById("layout-problem");
const shareText = document.getElementById("layout-share");
const platesFieldsets = [...document.querySelectorAll("fieldset.plates, fieldset.sides, fieldset.scale, fieldset.series")];
const electrodesFieldset = document.querySelector("fieldset.electrodes");

let presets = [];       // [{name, layout}], as quavelin-map --preset prints them
let layout = null;      // the layout edited, as its JSON holds it
let layoutName = "";    // the figure's caption's name: the preset's or the file's
let selected = null;    // {list: "electrodes" or "insulators", index}
let solvedVolts = [];   // each electrode's volts in the last solution, for the names
let hooks;              // {onChange({dragging}), onKindChanged()}
let drag = null;        // {pointerId, start: {x, y}, original, apply(original, dx, dy)}
let addressProblem = "";  // the address's layout that did not read
let writtenText = "";   // the layout's JSON as the engine last wrote it
let readVolts;          // the engine's reading of a typed voltage: text -> {volts} or {problem}
const voltsReads = {};  // the newest reading asked, by field id

export const isElectrodes = () => field("kind-electrodes").checked;

const round = Math.round;
const clone = (value) => structuredClone(value);
const itemOf = (which) => layout[which.list][which.index];

// The request that reads and solves the layout edited: while a drag goes on, to a
// preview's accuracy, whose map does not differ visibly, in about half the time; the full
// solve follows from it when the drag ends.
export function layoutRequest() {
    return { type: "readLayout", text: JSON.stringify(layout), name: layoutName, preview: drag !== null };
}

// The engine's reading of the layout: its problem beside the drawing (the last good map
// stays), or the solved electrodes' volts.
export function showLayoutReading(reply) {
    problemText.textContent = reply.problem ? layoutProblem(reply.problem) : addressProblem;
    if (reply.tank) {
        solvedVolts = reply.tank.electrodeVolts;
        writtenText = reply.tank.layout;
        field("download-layout").dataset.layout = writtenText;
        drawLayout();
    }
}

// The layout's JSON as quavelin-map --print-layout writes it, once the engine has read it.
const layoutText = () => writtenText || `${JSON.stringify(layout)}\n`;

// --- The drawing -----------------------------------------------------------------------

function element(name, attributes) {
    const made = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
    return made;
}

// The bar's rectangle: its segment's ends moved half its width to either side.
function barCorners({ from, to, width }) {
    const length = Math.hypot(to[0] - from[0], to[1] - from[1]);
    const [nx, ny] = length > 0 ? [-(to[1] - from[1]) / length, (to[0] - from[0]) / length] : [1, 0];
    const half = width / 2;
    return [
        [from[0] + nx * half, from[1] + ny * half], [to[0] + nx * half, to[1] + ny * half],
        [to[0] - nx * half, to[1] - ny * half], [from[0] - nx * half, from[1] - ny * half],
    ];
}

const circlePath = ([x, y], r) => `M${x - r},${y}a${r},${r} 0 1,0 ${2 * r},0a${r},${r} 0 1,0 ${-2 * r},0`;

function shapeOutline(item) {
    switch (item.shape) {
        case "bar":
            return `M${barCorners(item).map((corner) => corner.join(",")).join("L")}Z`;
        case "ring":
            return circlePath(item.centre, item.outer) + circlePath(item.centre, item.inner);
        case "rectangle": {
            const [x0, x1] = [Math.min(item.from[0], item.to[0]), Math.max(item.from[0], item.to[0])];
            const [y0, y1] = [Math.min(item.from[1], item.to[1]), Math.max(item.from[1], item.to[1])];
            return `M${x0},${y0}H${x1}V${y1}H${x0}Z`;
        }
        default:
            return circlePath(item.centre, item.radius ?? 1);
    }
}

function voltsName(index) {
    const volts = layout.electrodes[index].volts;
    if (volts !== "floating") return `${numberText(volts)} V`;
    const solved = solvedVolts[index];
    return Number.isFinite(solved) ? `${words.layout.floating} ${numberText(solved)} V` : words.layout.floating;
}

const place = (point) => point.map(numberText);

// "disco 2, 100 V, centro 75; 40".
function accessibleName(list, index) {
    const item = layout[list][index];
    const table = words.layout;
    const where = item.centre ? table.centre(...place(item.centre)) : table.segment(place(item.from), place(item.to));
    if (list === "insulators") return `${table.insulatorName} ${index + 1}, ${table.shapes[item.shape]}, ${where}`;
    return table.name(table.shapes[item.shape], index + 1, voltsName(index), where);
}

// The handles that resize the selected shape: each where it is drawn and what a drag of it
// to (x, y) makes of the shape.
function handlesOf(item) {
    const radiusAt = (key) => ({
        at: [item.centre[0] + item[key], item.centre[1]],
        apply: (shape, x, y) => {
            shape[key] = Math.max(1, round(Math.hypot(x - shape.centre[0], y - shape.centre[1])));
        },
    });
    const end = (key) => ({ at: item[key], apply: (shape, x, y) => { shape[key] = [round(x), round(y)]; } });
    switch (item.shape) {
        case "bar": {
            const [corner] = barCorners(item);
            const middle = [(corner[0] + barCorners(item)[1][0]) / 2, (corner[1] + barCorners(item)[1][1]) / 2];
            const width = {
                at: middle,
                apply: (shape, x, y) => {
                    const [fx, fy] = shape.from;
                    const [dx, dy] = [shape.to[0] - fx, shape.to[1] - fy];
                    const length = Math.hypot(dx, dy) || 1;
                    const distance = Math.abs((x - fx) * dy - (y - fy) * dx) / length;
                    shape.width = Math.max(1, round(2 * distance));
                },
            };
            return [end("from"), end("to"), width];
        }
        case "ring":
            return [radiusAt("inner"), radiusAt("outer")];
        case "rectangle":
            return [end("from"), end("to")];
        default:
            return item.radius === undefined && item.shape === "point" ? [] : [radiusAt("radius")];
    }
}

// What the editor draws: each shape's group and the selected one's handles, with their
// attributes and what a press on them starts.
function drawnItems() {
    const items = [];
    for (const list of ["insulators", "electrodes"]) {
        (layout[list] ?? []).forEach((item, index) => {
            const which = { list, index };
            const isSelected = selected?.list === list && selected.index === index;
            const floating = list === "electrodes" && item.volts === "floating";
            items.push({
                which,
                attributes: {
                    class: `${list === "electrodes" ? "electrode" : "insulator"}` +
                        `${floating ? " floating" : ""}${isSelected ? " selected" : ""}`,
                    "aria-pressed": String(isSelected),
                    "aria-label": accessibleName(list, index),
                },
                outline: shapeOutline(item),
            });
            if (!isSelected) return;
            for (const handle of handlesOf(item)) {
                items.push({ which, handle, attributes: { cx: handle.at[0], cy: handle.at[1] } });
            }
        });
    }
    return items;
}

function setAttributes(target, attributes) {
    for (const [key, value] of Object.entries(attributes)) target.setAttribute(key, value);
}

function createdItem({ which, handle, attributes }) {
    if (handle) {
        const mark = element("circle", { class: "handle", r: 3 });
        mark.addEventListener("pointerdown", (event) => startDrag(event, which, mark.handle));
        return mark;
    }
    const group = element("g", { tabindex: "0", role: "button" });
    group.dataset[which.list === "electrodes" ? "electrode" : "insulator"] = String(which.index);
    group.append(element("path", { class: "grab", "fill-rule": "evenodd" }),
                 element("path", { class: "shape", "fill-rule": "evenodd" }));
    group.addEventListener("pointerdown", (event) => startDrag(event, which, null));
    group.addEventListener("keydown", (event) => onShapeKey(event, which));
    group.addEventListener("pointermove", probeBeneath);
    group.addEventListener("focus", () => select(which));
    return group;
}

// Draws the layout over the map. The same shapes and handles as last time are changed in
// place, so that a drag or the keys keep the element they act on.
export function drawLayout() {
    if (!layout || !isElectrodes()) {
        editor.replaceChildren();
        editor.dataset.drawn = "";
        return;
    }
    editor.setAttribute("viewBox", `-0.5 -0.5 ${layout.tank[0] + 1} ${layout.tank[1] + 1}`);
    editor.style.setProperty("--grab", String((GRAB_PIXELS * (layout.tank[0] + 1)) / (editor.clientWidth || 1)));
    const items = drawnItems();
    const kinds = (list) => list.map((item) => (item.handle ? "h" : `${item.which.list}${item.which.index}`)).join();
    const shown = [...editor.children];
    if (kinds(items) !== editor.dataset.drawn) {
        const focused = document.activeElement;
        const refocus = shown.includes(focused) ? focused.dataset : null;
        editor.replaceChildren(...items.map(createdItem));
        editor.dataset.drawn = kinds(items);
        if (refocus) {
            const again = refocus.electrode !== undefined
                ? editor.querySelector(`[data-electrode="${refocus.electrode}"]`)
                : editor.querySelector(`[data-insulator="${refocus.insulator}"]`);
            again?.focus({ preventScroll: true });
        }
    }
    [...editor.children].forEach((target, index) => {
        const item = items[index];
        setAttributes(target, item.attributes);
        if (item.handle) {
            target.handle = item.handle;
            return;
        }
        for (const path of target.children) path.setAttribute("d", item.outline);
    });
}

// The editor lies over the map's pixels, as the lines do.
export function fitLayout(width, height) {
    editor.style.width = width;
    editor.style.height = height;
    drawLayout();
}

// --- Editing ---------------------------------------------------------------------------

function changed(dragging = false) {
    writtenText = "";
    delete field("download-layout").dataset.layout;
    drawLayout();
    hooks.onChange({ dragging });
}

function select(which) {
    const same = which && selected && which.list === selected.list && which.index === selected.index;
    selected = which;
    showSelected();
    if (!same) drawLayout();
}

function showSelected() {
    const item = selected?.list === "electrodes" ? itemOf(selected) : null;
    const volts = field("electrode-volts");
    const floating = field("electrode-floating");
    volts.disabled = !item || item.volts === "floating";
    floating.disabled = !item;
    floating.checked = item?.volts === "floating";
    if (document.activeElement !== volts) volts.value = item && item.volts !== "floating" ? numberText(item.volts) : "";
    field("delete-electrode").disabled = !selected;
    document.getElementById("electrode-volts-problem").textContent = "";
}

function moved(item, dx, dy) {
    const shift = (point) => [round(point[0] + dx), round(point[1] + dy)];
    const next = clone(item);
    for (const key of ["centre", "from", "to"]) if (next[key]) next[key] = shift(next[key]);
    return next;
}

const GROWN = { radius: 1, inner: 1, outer: 1, width: 1 };

function resized(item, step) {
    const next = clone(item);
    if (next.shape === "point" && next.radius === undefined) next.radius = 1;
    for (const key of Object.keys(GROWN)) {
        if (next[key] !== undefined) next[key] = Math.max(1, round(next[key] + step));
    }
    if (next.shape === "ring" && next.inner >= next.outer) next.outer = next.inner + 1;
    if (next.shape === "rectangle") next.to = [round(next.to[0] + step), round(next.to[1] + step)];
    return next;
}

// The probe follows the pointer over the shapes too, and through a drag.
function probeBeneath(event) {
    mapCanvas.dispatchEvent(new PointerEvent("pointermove", { clientX: event.clientX, clientY: event.clientY }));
}

function tankPoint(event) {
    const box = editor.getBoundingClientRect();
    return {
        x: ((event.clientX - box.left) / box.width) * (layout.tank[0] + 1) - 0.5,
        y: ((event.clientY - box.top) / box.height) * (layout.tank[1] + 1) - 0.5,
    };
}

function startDrag(event, which, handle) {
    event.preventDefault();
    event.stopPropagation();
    select(which);
    editor.querySelector(which.list === "electrodes"
        ? `[data-electrode="${which.index}"]` : `[data-insulator="${which.index}"]`)?.focus({ preventScroll: true });
    const start = tankPoint(event);
    drag = {
        pointerId: event.pointerId, which, start, original: clone(itemOf(which)), handle, last: "",
    };
}

function onDragMove(event) {
    if (!drag || event.pointerId !== drag.pointerId) return;
    probeBeneath(event);
    const at = tankPoint(event);
    let next;
    if (drag.handle) {
        next = clone(drag.original);
        drag.handle.apply(next, at.x, at.y);
    } else {
        next = moved(drag.original, round(at.x - drag.start.x), round(at.y - drag.start.y));
    }
    const key = JSON.stringify(next);
    if (key === drag.last) return;
    drag.last = key;
    layout[drag.which.list][drag.which.index] = next;
    changed(true);
}

function endDrag(event) {
    if (!drag || event.pointerId !== drag.pointerId) return;
    drag = null;
    hooks.onChange({ dragging: false });
}

const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

// The arrow keys move the shape with the focus, by ten pixels with Shift; "+" and "−" resize
// it; Delete removes it.
function onShapeKey(event, which) {
    const step = ARROWS[event.key];
    let next = null;
    if (step) {
        const stride = event.shiftKey ? 10 : 1;
        next = moved(itemOf(which), step[0] * stride, step[1] * stride);
    } else if (["+", "="].includes(event.key)) {
        next = resized(itemOf(which), 1);
    } else if (["-", "−"].includes(event.key)) {
        next = resized(itemOf(which), -1);
    } else if (["Delete", "Backspace"].includes(event.key)) {
        event.preventDefault();
        removeSelected();
        return;
    } else {
        return;
    }
    event.preventDefault();
    selected = which;
    layout[which.list][which.index] = next;
    showSelected();
    changed();
}

function removeSelected() {
    if (!selected) return;
    layout[selected.list].splice(selected.index, 1);
    selected = null;
    showSelected();
    changed();
    editor.querySelector("[data-electrode], [data-insulator]")?.focus({ preventScroll: true });
}

// A new shape in the middle of the tank, sized to a tenth of its shorter side.
function added(shape) {
    const [length, height] = layout.tank;
    const centre = [round(length / 2), round(height / 2)];
    const size = Math.max(2, round(Math.min(length, height) / 10));
    switch (shape) {
        case "bar":
            return { shape, from: [centre[0], centre[1] - size], to: [centre[0], centre[1] + size], width: 4, volts: 0 };
        case "ring":
            return { shape, centre, inner: size, outer: size + 4, volts: 0 };
        case "point":
            return { shape, centre, volts: 0 };
        case "rectangle":
            return { shape, from: [centre[0] - size, centre[1] - size], to: [centre[0] + size, centre[1] + size] };
        default:
            return { shape, centre, radius: size, volts: 0 };
    }
}

function add(shape) {
    const list = shape === "rectangle" ? "insulators" : "electrodes";
    layout[list] = layout[list] ?? [];
    layout[list].push(added(shape));
    selected = { list, index: layout[list].length - 1 };
    showSelected();
    changed();
}

// The voltage typed into the field `id`, read by the engine and its problem named beside
// it: null while it is wrong, undefined when a newer text came meanwhile.
async function fieldVolts(id) {
    const ticket = (voltsReads[id] ?? 0) + 1;
    voltsReads[id] = ticket;
    const reading = await readVolts(field(id).value);
    if (voltsReads[id] !== ticket) return undefined;
    const { problem } = reading;
    document.getElementById(`${id}-problem`).textContent = problem ? words.problems[problem.kind](problem) : "";
    return problem ? null : reading.volts;
}

const sameItem = (a, b) => a && b && a.list === b.list && a.index === b.index;

async function onVoltsTyped() {
    const which = selected;
    if (which?.list !== "electrodes") return;
    const volts = await fieldVolts("electrode-volts");
    if (volts === null || volts === undefined || !sameItem(which, selected)) return;
    itemOf(which).volts = volts;
    changed();
}

async function onFloatingChosen() {
    const which = selected;
    if (which?.list !== "electrodes") return;
    const item = itemOf(which);
    if (field("electrode-floating").checked) {
        item.volts = "floating";
    } else {
        const volts = await fieldVolts("electrode-volts");
        if (!sameItem(which, selected)) return;
        item.volts = volts ?? 0;
    }
    showSelected();
    changed();
}

// The walls' fields from the layout, and back.
function showWalls() {
    for (const side of SIDES) {
        const wall = layout.walls[side];
        const plate = wall !== "insulating";
        field(`wall-${side}`).value = plate ? "plate" : "insulating";
        field(`wall-${side}-volts`).disabled = !plate;
        if (plate) field(`wall-${side}-volts`).value = numberText(wall);
        document.getElementById(`wall-${side}-volts-problem`).textContent = "";
    }
}

async function onWallChanged(side) {
    const plate = field(`wall-${side}`).value === "plate";
    const input = field(`wall-${side}-volts`);
    input.disabled = !plate;
    if (plate && input.value.trim() === "") input.value = "0";
    let volts = "insulating";
    if (plate) {
        volts = await fieldVolts(`wall-${side}-volts`);
        if (volts === null || volts === undefined) return;
    } else {
        const id = `wall-${side}-volts`;
        voltsReads[id] = (voltsReads[id] ?? 0) + 1;
        document.getElementById(`wall-${side}-volts-problem`).textContent = "";
    }
    layout.walls[side] = volts;
    changed();
}

// --- Presets, files and the address ----------------------------------------------------

function usePreset(name) {
    const preset = presets.find((each) => each.name === name) ?? presets[0];
    field("preset").value = preset.name;
    useLayout(JSON.parse(preset.layout), preset.name);
}

function useLayout(json, name) {
    layout = json;
    layoutName = name;
    selected = null;
    solvedVolts = [];
    showWalls();
    showSelected();
}

// The preset select's labels in the reader's language, and the drawing's names.
export function wordLayoutAgain() {
    for (const option of field("preset").options) {
        option.textContent = words.layout.presets[option.value] ?? option.value;
    }
    if (layout) {
        showSelected();
        showWalls();
        drawLayout();
    }
}

const toBase64Url = (bytes) =>
    btoa(String.fromCharCode(...bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");

function fromBase64Url(text) {
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

async function streamed(bytes, transform) {
    const stream = new Blob([bytes]).stream().pipeThrough(transform);
    return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The layout compressed for the address's `layout` parameter (raw deflate, base64url).
export async function layoutAddressValue() {
    const bytes = new TextEncoder().encode(JSON.stringify(layout));
    return toBase64Url(await streamed(bytes, new CompressionStream("deflate-raw")));
}

// The address with the layout, or without it when it would pass 8 KB, saying so.
export async function saveLayoutToAddress(parameters) {
    parameters.set("kind", "electrodes");
    parameters.set("layout", await layoutAddressValue());
    if (layoutName) parameters.set("name", layoutName);
    const address = `${location.pathname}?${parameters}`;
    const fits = new URL(address, location.href).href.length <= ADDRESS_LIMIT;
    shareText.textContent = fits ? "" : words.layout.tooLong;
    if (!fits) parameters.delete("layout");
    return parameters;
}

// The layout of the address, as its text, or null; a layout that is no compressed text
// is a syntax error as the engine would find it in its JSON.
async function addressLayoutText(value) {
    try {
        return new TextDecoder("utf-8", { fatal: true }).decode(
            await streamed(fromBase64Url(value), new DecompressionStream("deflate-raw")));
    } catch {
        return "";
    }
}

// --- Start ------------------------------------------------------------------------------

export function showKind() {
    const electrodes = isElectrodes();
    for (const fieldset of platesFieldsets) fieldset.hidden = electrodes;
    electrodesFieldset.hidden = !electrodes;
    editor.toggleAttribute("hidden", !electrodes);
    document.querySelector(".tank").classList.toggle("electrodes", electrodes);
    if (!electrodes) problemText.textContent = "";
    drawLayout();
}

// The presets from the engine and the layout of the address, if any: `read(text)` is the
// engine's reading of a layout's JSON, not solved, {problem, layout}, and
// `readTypedVolts(text)` its reading of a voltage typed.
export async function initLayout(presetList, read, readTypedVolts, layoutHooks) {
    hooks = layoutHooks;
    readVolts = readTypedVolts;
    presets = presetList;
    const select = field("preset");
    select.replaceChildren(...presets.map(({ name }) => new Option(name, name)));
    wordLayoutAgain();
    usePreset("opposite-dipole");

    const parameters = new URLSearchParams(location.search);
    if (parameters.get("kind") === "electrodes") field("kind-electrodes").checked = true;
    if (parameters.has("layout")) {
        field("kind-electrodes").checked = true;
        const text = await addressLayoutText(parameters.get("layout"));
        const name = parameters.get("name") ?? words.layout.edited;
        const reading = await read(text);
        if (reading.problem) {
            addressProblem = words.layout.badAddress(layoutProblem(reading.problem));
        } else {
            useLayout(JSON.parse(text), name);
            if (presets.some((preset) => preset.name === name)) select.value = name;
        }
    }
    select.addEventListener("change", () => {
        addressProblem = "";
        usePreset(select.value);
        changed();
    });
    for (const kind of ["kind-plates", "kind-electrodes"]) {
        field(kind).addEventListener("change", () => {
            showKind();
            hooks.onKindChanged();
        });
    }
    for (const [id, shape] of [["add-bar", "bar"], ["add-disc", "disc"], ["add-ring", "ring"],
                               ["add-point", "point"], ["add-insulator", "rectangle"]]) {
        field(id).addEventListener("click", () => add(shape));
    }
    field("electrode-volts").addEventListener("input", onVoltsTyped);
    field("electrode-floating").addEventListener("change", onFloatingChosen);
    field("delete-electrode").addEventListener("click", removeSelected);
    for (const side of SIDES) {
        field(`wall-${side}`).addEventListener("change", () => onWallChanged(side));
        field(`wall-${side}-volts`).addEventListener("input", () => onWallChanged(side));
    }
    // A drag goes on wherever the pointer goes.
    window.addEventListener("pointermove", onDragMove);
    window.addEventListener("pointerup", endDrag);
    window.addEventListener("pointercancel", endDrag);
    field("layout-file").addEventListener("change", async () => {
        const file = field("layout-file").files[0];
        field("layout-file").value = "";
        if (!file) return;
        const text = await file.text();
        const reading = await read(text);
        if (reading.problem) {
            problemText.textContent = words.layout.badFile(file.name, layoutProblem(reading.problem));
            return;
        }
        addressProblem = "";
        useLayout(JSON.parse(reading.layout), file.name);
        changed();
    });
    field("download-layout").addEventListener("click", () => {
        download(`${words.files.layout}.json`, new Blob([layoutText()], { type: "application/json" }));
    });
    showKind();
}
