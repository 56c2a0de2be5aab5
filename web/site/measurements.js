// The measurements table: rows typed, pasted or opened from a file, kept in the browser's
// storage, and held against the theory of the tank in the fields. A lab's table may hold
// 100,000 rows: only the rows in sight of its box are drawn.
import { updateDownloads } from "./downloads.js";
import { field } from "./fields.js";
import { Newest } from "./protocol.js";
import { readStoredTable, storeTable } from "./tablestore.js";
import { rowProblem, words } from "./words.js";

const CELLS = ["x", "y", "measured"];
const ROW_KEYS = [...CELLS, "note"];
// The rows drawn beyond those in sight, above and below, so that a scroll finds them.
const ROWS_AROUND = 20;
// A table of this many rows or more is stored once its changes pause for STORE_AFTER ms.
const LARGE_TABLE = 1000;
const STORE_AFTER = 400;
const table = document.getElementById("measurements");
const tableBox = document.querySelector(".table-box");
const tableBody = table.querySelector("tbody");
const measurementsMessage = document.getElementById("measurements-message");
const summary = document.getElementById("summary");

let helper;            // reads the rows and compares them
let comparisons;       // its newest comparison
let onMeasuredPoints;  // hears the points compared, for the figure
let tableRows = [];    // the table's rows as typed: {x, y, measured, note}, note the reader's
                       // problem {kind, ...} with a line pasted or opened that held no numbers
let fileNotation = null;  // how the file opened writes its numbers, for its CSV
let comparisonCsv = null;  // the table's comparison, as its CSV
let readTank = null;   // the last tank the fields held whole, which the table is held against
let scaleValid = true;
let compared = new Map();  // the last comparison's rows by the table's row
let drawn = { first: 0, end: 0 };  // the rows drawn
let rowHeight = 0;     // a drawn row's height, once one is drawn
let storeTimer = null;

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

function rowElement(index) {
    const row = tableRows[index];
    const tr = document.createElement("tr");
    tr.dataset.row = index;
    tr.setAttribute("aria-rowindex", index + 2);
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
    nameRow(tr);
    showResult(tr);
    return tr;
}

// A row's accessible names follow its place.
function nameRow(tr) {
    const number = Number(tr.dataset.row) + 1;
    tr.querySelectorAll("input").forEach((input) => {
        input.setAttribute("aria-label", words.cell(input.dataset.key, number));
    });
    tr.querySelector(".remove").setAttribute("aria-label", words.removeRow(number));
}

export function nameRows() {
    for (const tr of tableBody.rows) nameRow(tr);
}

// The rows in sight of the table's box, and those around them.
function rowsInSight() {
    const height = rowHeight || 30;
    const above = tableBox.getBoundingClientRect().top - tableBody.getBoundingClientRect().top;
    const first = Math.max(0, Math.floor(above / height) - ROWS_AROUND);
    const inSight = Math.ceil(tableBox.clientHeight / height);
    const end = Math.min(tableRows.length, first + inSight + 2 * ROWS_AROUND);
    return { first, end };
}

// Draws the rows in sight, keeping those drawn already, so that a field typed into keeps its
// focus; the rows beyond stand as room above and below them. After rows were added or
// removed, `again` draws every row afresh.
function drawRows(again = false) {
    const { first, end } = rowsInSight();
    if (!again && first === drawn.first && end === drawn.end && tableBody.rows.length === end - first) return;
    // The rows kept stay in place: a row moved in the document loses its focus.
    for (const tr of [...tableBody.rows]) {
        const index = Number(tr.dataset.row);
        if (again || index < first || index >= end) tr.remove();
    }
    const keptFirst = tableBody.rows.length > 0 ? Number(tableBody.rows[0].dataset.row) : first;
    const keptEnd = keptFirst + tableBody.rows.length;
    const rowsFrom = (from, to) => {
        const rows = document.createDocumentFragment();
        for (let index = from; index < to; index++) rows.append(rowElement(index));
        return rows;
    };
    tableBody.prepend(rowsFrom(first, keptFirst));
    tableBody.append(rowsFrom(Math.max(first, keptEnd), end));
    drawn = { first, end };
    if (!rowHeight && tableBody.rows.length > 0) rowHeight = tableBody.rows[0].getBoundingClientRect().height;
    const height = rowHeight || 30;
    tableBody.style.setProperty("--rows-above", `${first * height}px`);
    tableBody.style.setProperty("--rows-below", `${(tableRows.length - end) * height}px`);
}

function renderTable() {
    endWithEmptyRow();
    compared = new Map();  // its rows have moved: the next comparison tells
    table.setAttribute("aria-rowcount", tableRows.length + 1);
    drawRows(true);
}

function storeNow() {
    clearTimeout(storeTimer);
    storeTimer = null;
    storeTable(tableRows.filter((row) => !isEmptyRow(row)), fileNotation, ROW_KEYS);
}

function saveMeasurements() {
    clearTimeout(storeTimer);
    if (tableRows.length < LARGE_TABLE) storeNow();
    else storeTimer = setTimeout(storeNow, STORE_AFTER);
}

async function restoreMeasurements() {
    const stored = await readStoredTable(ROW_KEYS);
    tableRows = stored.rows;
    fileNotation = stored.notation;
    if (stored.dropped) {
        measurementsMessage.textContent = words.storedTableDamaged;
        storeNow();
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
    const row = tableRows[Number(tr.dataset.row)];
    row[input.dataset.key] = input.value;
    row.note = "";
    if (endWithEmptyRow()) {
        table.setAttribute("aria-rowcount", tableRows.length + 1);
        drawRows();
    }
    measurementsChanged();
}

function onTableClick(event) {
    const remove = event.target.closest(".remove");
    if (!remove) return;
    tableRows.splice(Number(remove.closest("tr").dataset.row), 1);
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
    measurementsMessage.textContent = rowProblem(reply.problem);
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
    const at = tr && tr.parentElement === tableBody ? Number(tr.dataset.row) : tableRows.length - 1;
    readRows({ text, name: words.pasted }, (rows) => {
        // Spread into an array, not into a call's arguments, which a lab's rows overflow.
        const after = isEmptyRow(tableRows[at] ?? emptyRow()) ? at : at + 1;
        tableRows = [...tableRows.slice(0, at), ...rows, ...tableRows.slice(after)];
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

// A drawn row's theory, difference and reason, from the last comparison.
function showResult(tr) {
    const index = Number(tr.dataset.row);
    const result = compared.get(index);
    const note = tableRows[index]?.note ?? "";
    const [theory, difference, status] =
        ["theory", "difference", "status"].map((key) => tr.querySelector(`.${key}`));
    theory.textContent = result && !result.fault ? probeDigits(result.theory, words.decimal) : "";
    difference.textContent = result && !result.fault ? probeDigits(result.difference, words.decimal) : "";
    status.textContent = rowProblem(result?.fault ? result.problem : note);
    tr.dataset.fault = result?.fault ?? (note ? "unreadable" : "");
    if (tr.dataset.fault) tr.setAttribute("aria-invalid", "true");
    else tr.removeAttribute("aria-invalid");
}

function showComparison(reply) {
    compared = new Map(reply.rows.map((row) => [row.line - 2, row]));
    for (const tr of tableBody.rows) showResult(tr);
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
    restoreMeasurements().then(compareTable);
    tableBox.addEventListener("scroll", () => requestAnimationFrame(() => drawRows()));
    new ResizeObserver(() => drawRows()).observe(tableBox);
    tableBody.addEventListener("input", onTableInput);
    tableBody.addEventListener("click", onTableClick);
    document.getElementById("measurements").addEventListener("paste", onTablePaste);
    field("measurements-file").addEventListener("change", onFileChosen);
    document.getElementById("clear-measurements").addEventListener("click", clearMeasurements);
}
