// The measurements table: rows typed, pasted or opened from a file, kept in the browser's
// storage, and held against the theory of the tank in the fields.
import { updateDownloads } from "./downloads.js";
import { field } from "./fields.js";
import { Newest } from "./protocol.js";
import { words } from "./words.js";

const STORAGE_KEY = "quavelin.measurements";
const CELLS = ["x", "y", "measured"];
const tableBody = document.querySelector("#measurements tbody");
const measurementsMessage = document.getElementById("measurements-message");
const summary = document.getElementById("summary");

let helper;            // reads the rows and compares them
let comparisons;       // its newest comparison
let onMeasuredPoints;  // hears the points compared, for the figure
let tableRows = [];    // the table's rows as typed: {x, y, measured, note}, note the reader's
                       // reason for a line pasted or opened that held no numbers
let fileNotation = null;  // how the file opened writes its numbers, for its CSV
let comparisonCsv = null;  // the table's comparison, as its CSV
let readTank = null;   // the last tank the fields held whole, which the table is held against
let scaleValid = true;

export const comparisonCsvText = () => comparisonCsv;

function emptyRow() {
    return { x: "", y: "", measured: "", note: "" };
}

function isEmptyRow(row) {
    return CELLS.every((key) => row[key].trim() === "") && !row.note;
}

// The table always ends with an empty row to type into.
function endWithEmptyRow() {
    if (tableRows.length === 0 || !isEmptyRow(tableRows[tableRows.length - 1])) {
        tableRows.push(emptyRow());
        return true;
    }
    return false;
}

function rowElement(row) {
    const tr = document.createElement("tr");
    for (const key of CELLS) {
        const td = document.createElement("td");
        const input = document.createElement("input");
        input.type = "text";
        input.value = row[key];
        input.dataset.key = key;
        input.autocomplete = "off";
        input.spellcheck = false;
        td.append(input);
        tr.append(td);
    }
    for (const key of ["theory", "difference", "status"]) {
        const td = document.createElement("td");
        td.className = key;
        tr.append(td);
    }
    const td = document.createElement("td");
    const remove = document.createElement("button");
    remove.type = "button";
    remove.className = "remove";
    remove.textContent = "×";
    td.append(remove);
    tr.append(td);
    return tr;
}

// The rows' accessible names follow their places.
export function nameRows() {
    [...tableBody.rows].forEach((tr, index) => {
        tr.querySelectorAll("input").forEach((input) => {
            input.setAttribute("aria-label", words.cell(input.dataset.key, index + 1));
        });
        tr.querySelector(".remove").setAttribute("aria-label", words.removeRow(index + 1));
    });
}

function renderTable() {
    endWithEmptyRow();
    tableBody.replaceChildren(...tableRows.map(rowElement));
    nameRows();
}

function saveMeasurements() {
    const rows = tableRows.filter((row) => !isEmptyRow(row));
    try {
        if (rows.length === 0 && !fileNotation) localStorage.removeItem(STORAGE_KEY);
        else localStorage.setItem(STORAGE_KEY, JSON.stringify({ rows, fileNotation }));
    } catch {
        // Storage refused (a private window, or full): the table still works.
    }
}

const ROW_KEYS = [...CELLS, "note"];
const DIALECTS = ["comma", "semicolon", "tab"];

// A stored row as the table keeps it, or null when it is not one: texts or nothing.
function storedRow(row) {
    if (row === null || typeof row !== "object" || Array.isArray(row)) return null;
    const texts = ROW_KEYS.map((key) => row[key] ?? "");
    if (!texts.every((text) => typeof text === "string")) return null;
    return Object.fromEntries(ROW_KEYS.map((key, at) => [key, texts[at]]));
}

function isNotation(notation) {
    return notation !== null && typeof notation === "object" && DIALECTS.includes(notation.dialect) &&
        [",", "."].includes(notation.decimal);
}

// The stored table, checked as any outside input: what is not a row or a notation is
// dropped, with a word that it was, and the valid rows stay.
function readStoredTable(text) {
    if (text === null) return { rows: [], notation: null, dropped: false };
    let saved;
    try {
        saved = JSON.parse(text);
    } catch {
        return { rows: [], notation: null, dropped: true };
    }
    if (saved === null || typeof saved !== "object" || !Array.isArray(saved.rows)) {
        return { rows: [], notation: null, dropped: true };
    }
    const rows = saved.rows.map(storedRow).filter((row) => row !== null);
    const notation = isNotation(saved.fileNotation) ? saved.fileNotation : null;
    const dropped = rows.length < saved.rows.length || notation === null && saved.fileNotation != null;
    return { rows, notation: notation && { dialect: notation.dialect, decimal: notation.decimal }, dropped };
}

function restoreMeasurements() {
    let text = null;
    try {
        text = localStorage.getItem(STORAGE_KEY);
    } catch {
        // No storage here: the table starts empty.
    }
    const stored = readStoredTable(text);
    tableRows = stored.rows;
    fileNotation = stored.notation;
    if (stored.dropped) {
        measurementsMessage.textContent = words.storedTableDamaged;
        saveMeasurements();
    }
    renderTable();
}

function measurementsChanged() {
    saveMeasurements();
    compareTable();
}

function onTableInput(event) {
    const input = event.target;
    const tr = input.closest("tr");
    if (!input.dataset.key || !tr) return;
    const row = tableRows[tr.sectionRowIndex];
    row[input.dataset.key] = input.value;
    row.note = "";
    if (endWithEmptyRow()) {
        tableBody.append(rowElement(tableRows[tableRows.length - 1]));
        nameRows();
    }
    measurementsChanged();
}

function onTableClick(event) {
    const remove = event.target.closest(".remove");
    if (!remove) return;
    tableRows.splice(remove.closest("tr").sectionRowIndex, 1);
    renderTable();
    measurementsChanged();
}

// Each text pasted or opened is read, and its rows placed, in turn.
async function readRows(request, place) {
    let reply;
    try {
        reply = await helper.ask({ type: "readRows", ...request });
    } catch (error) {
        measurementsMessage.textContent = words.engineFailed(error.message);
        return;
    }
    measurementsMessage.textContent = reply.problem;
    if (reply.rows.length === 0) return;
    place(reply.rows.map((read) => ({
        x: read.x ?? "",
        y: read.y ?? "",
        measured: read.measured ?? "",
        note: read.problem ?? "",
    })), reply.notation);
    renderTable();
    measurementsChanged();
}

// Rows copied from a spreadsheet go in at the row pasted into; a single value goes into
// its cell as any paste does.
function onTablePaste(event) {
    const text = event.clipboardData?.getData("text/plain") ?? "";
    if (!/[\t\r\n]/.test(text)) return;
    event.preventDefault();
    const tr = event.target.closest?.("tr");
    const at = tr && tr.parentElement === tableBody ? tr.sectionRowIndex : tableRows.length - 1;
    readRows({ text, name: words.pasted }, (rows) => {
        if (isEmptyRow(tableRows[at] ?? emptyRow())) tableRows.splice(at, 1, ...rows);
        else tableRows.splice(at + 1, 0, ...rows);
    });
}

function onFileChosen() {
    const chooser = field("measurements-file");
    const file = chooser.files[0];
    if (!file) return;
    readRows({ file, name: file.name }, (rows, notation) => {
        tableRows = rows;
        fileNotation = notation;
    });
    chooser.value = "";
}

function clearMeasurements() {
    tableRows = [];
    fileNotation = null;
    measurementsMessage.textContent = "";
    renderTable();
    measurementsChanged();
}

// The table as the core reads it: a header, then a line of tab-separated cells per row, so
// that line n + 1 is row n.
function tableText() {
    return ["x\ty\tmeasured", ...tableRows.map((row) => CELLS.map((key) => row[key]).join("\t"))].join("\n");
}

export async function compareTable() {
    if (!readTank || !scaleValid) return;
    let reply;
    try {
        reply = await comparisons.ask({
            type: "compare",
            tank: readTank,
            text: tableText(),
            scale: field("scale").value,
            decimal: words.decimal,
            notation: fileNotation ?? words.tableNotation,
        });
    } catch (error) {
        measurementsMessage.textContent = words.engineFailed(error.message);
        return;
    }
    if (reply) showComparison(reply);
}

// The tank read from the fields, once whole.
export function compareWithTank(tank) {
    if (JSON.stringify(tank) === JSON.stringify(readTank)) return;
    readTank = tank;
    compareTable();
}

export function setScaleValid(valid) {
    scaleValid = valid;
    compareTable();
}

// A value that the engine wrote with every digit, as the probe shows values: rounded to 15
// significant digits, in the window's layout. The downloads keep every digit.
function probeDigits(text, decimal) {
    const value = Number(text.replace(",", "."));
    if (!Number.isFinite(value) || value === 0) return text;
    const [mantissa, power] = Math.abs(value).toExponential(14).split("e");
    const digits = mantissa.replace(".", "").replace(/0+$/, "");
    const exponent = Number(power);
    const integerDigits = exponent + 1;
    let shown;
    if (integerDigits > 15 || integerDigits < -3) {
        shown = digits[0] + (digits.length > 1 ? decimal + digits.slice(1) : "") + `E${exponent}`;
    } else if (integerDigits <= 0) {
        shown = `0${decimal}${"0".repeat(-integerDigits)}${digits}`;
    } else if (digits.length <= integerDigits) {
        shown = digits.padEnd(integerDigits, "0");
    } else {
        shown = `${digits.slice(0, integerDigits)}${decimal}${digits.slice(integerDigits)}`;
    }
    return (value < 0 ? "-" : "") + shown;
}

function showComparison(reply) {
    const results = new Map(reply.rows.map((row) => [row.line - 2, row]));
    [...tableBody.rows].forEach((tr, index) => {
        const result = results.get(index);
        const note = tableRows[index]?.note ?? "";
        const [theory, difference, status] =
            ["theory", "difference", "status"].map((key) => tr.querySelector(`.${key}`));
        theory.textContent = result && !result.fault ? probeDigits(result.theory, words.decimal) : "";
        difference.textContent = result && !result.fault ? probeDigits(result.difference, words.decimal) : "";
        status.textContent = result?.fault ? words.rowFault(result.fault, result.problem) : note;
        tr.dataset.fault = result?.fault ?? (note ? "unreadable" : "");
        if (tr.dataset.fault) tr.setAttribute("aria-invalid", "true");
        else tr.removeAttribute("aria-invalid");
    });
    summary.textContent = reply.summary ? words.summary(reply.summary) : words.noMeasurements;
    comparisonCsv = reply.csv;
    updateDownloads();
    onMeasuredPoints({
        measurements: reply.rows.filter((row) => !row.fault).map((row) => row.point),
        scale: reply.scale,
    });
}

// worker reads and compares the rows; measuredPoints(points) hears the points compared.
export function initMeasurements(worker, measuredPoints) {
    helper = worker;
    comparisons = new Newest(worker);
    onMeasuredPoints = measuredPoints;
    restoreMeasurements();
    tableBody.addEventListener("input", onTableInput);
    tableBody.addEventListener("click", onTableClick);
    document.getElementById("measurements").addEventListener("paste", onTablePaste);
    field("measurements-file").addEventListener("change", onFileChosen);
    document.getElementById("clear-measurements").addEventListener("click", clearMeasurements);
}
