// The page: reads the fields, posts work to the engine's workers (worker.js) and draws
// what comes back. Every number of the model comes from the engine.
import { browserLanguage, languages, useLanguage, words } from "./words.js";
import { figureItems, figurePngBlob, figureSvgText } from "./figure.js";

const FIELDS = ["v1", "v2", "v3", "v4", "length", "height", "vmax", "terms"];
const LAB_FIELDS = ["levels", "fieldlinecount", "scale"];
const SWITCHES = ["equipotentials", "fieldlines"];
// The figure's parts that lie over the map.
const LAYER_PARTS = ["equipotential", "field-line", "arrow", "label", "measurement"];
// One unit of the lines' figure on the map, in CSS pixels: the core lays the figure out for
// the map's scale (in steps of a quarter octave), so that its labels, set in 9 units, read
// alike over a small tank and a large one.
const FIGURE_UNIT_PIXELS = 1.8;
// The figure's PNG, in pixels a unit of the figure (a tank pixel).
const FIGURE_PNG_SCALE = 4;
// A map that takes longer than this, in milliseconds, shows its progress as it goes.
const PROGRESS_AFTER = 300;

const form = document.getElementById("inputs");
const mapCanvas = document.getElementById("map");
const mapArea = document.querySelector(".map-area");
const plateCaptions = [...document.querySelectorAll(".plate.left, .plate.right")];
const progress = document.getElementById("progress");
const probeOutput = document.getElementById("probe");
const message = document.getElementById("message");
const linesLayer = document.getElementById("lines-layer");
const linesStatus = document.getElementById("lines-status");
const field = (id) => document.getElementById(id);

let engineModule;
let helper;            // reads the fields and answers the probe
let mapWorker;         // sweeps one map at a time
let mapWorkerBusy = false;
let readId = 0;
let sweepId = 0;
let probeId = 0;
let shownTank = null;  // the tank of the map on screen, once it is whole
let pending = null;    // the map being swept: {id, tank, canvas, context, timer, showing}
let probeInFlight = false;
let probedTank = null;  // the tank that the probe in flight was asked about
let probeQueued = null;
let probePoint = null; // the last grid point probed, for the arrow keys
let shownPotentials = null;  // the values of the map on screen, column by column
let linesWorker;       // traces the lines on the map on screen
let linesWorkerBusy = false;
let labReadId = 0;
let labSettings = null;  // the lines' fields read: {levels, fieldLines}, null while one is wrong
let linesId = 0;
let linesKey = null;   // what the lines drawn or being traced were asked with
let linesCsv = null;   // the lines drawn, as their CSV
let shownFigure = null;  // the figure's description, of the lines drawn, as the files hold it
let viewFigure = null;   // the same laid out for the map's view
let viewScale = 1;       // the view's figure units to a tank pixel
let measuredPoints = { measurements: [], scale: 1 };  // the table's points, for the figure
let measuredKey = JSON.stringify(measuredPoints);  // the points, to compare
let figureMeasuredKey = null;  // the points of the figure shown or asked for
let figureViewScale = null;    // and its view's scale
let comparisonCsv = null;  // the table's comparison, as its CSV
let readTank = null;   // the last tank the fields held whole, which the table is held against
let scaleValid = true;
let tableRows = [];    // the table's rows as typed: {x, y, measured, note}, note the reader's
                       // reason for a line pasted or opened that held no numbers
let fileNotation = null;  // how the file opened writes its numbers, for its CSV
let compareId = 0;
let rowsId = 0;
const rowRequests = new Map();  // rows being read: id -> where they go
const STORAGE_KEY = "quavelin.measurements";
const LANGUAGE_KEY = "quavelin.language";
const tableBody = document.querySelector("#measurements tbody");
const measurementsMessage = document.getElementById("measurements-message");
const summary = document.getElementById("summary");
const CELLS = ["x", "y", "measured"];

// A worker starts loading its script at once; it gets the engine once the page has it.
function startWorker(onmessage) {
    const worker = new Worker("worker.js");
    worker.onmessage = onmessage;
    if (engineModule) worker.postMessage({ type: "load", module: engineModule });
    return worker;
}

async function compileEngine() {
    const response = fetch("engine.wasm");
    try {
        return await WebAssembly.compileStreaming(response);
    } catch {
        // A host that does not serve .wasm as application/wasm.
        return WebAssembly.compile(await (await fetch("engine.wasm")).arrayBuffer());
    }
}

function fieldTexts(ids = FIELDS) {
    return Object.fromEntries(ids.map((id) => [id, field(id).value]));
}

// The tank and the lines in the page's address, so that a link restores them. The
// address's values are only ever field texts and switches.
function restoreFromAddress() {
    const parameters = new URLSearchParams(location.search);
    for (const id of [...FIELDS, ...LAB_FIELDS]) {
        if (parameters.has(id)) field(id).value = parameters.get(id);
    }
    for (const id of SWITCHES) {
        if (parameters.has(id)) field(id).checked = parameters.get(id) === "1";
    }
}

function saveToAddress() {
    const parameters = new URLSearchParams(fieldTexts([...FIELDS, ...LAB_FIELDS]));
    for (const id of SWITCHES) parameters.set(id, field(id).checked ? "1" : "0");
    history.replaceState(null, "", `${location.pathname}?${parameters}`);
}

function showProblems(problems, ids) {
    for (const id of ids) {
        const problem = problems[id];
        const input = field(id);
        const text = document.getElementById(`${id}-problem`);
        text.textContent = problem ? words.problems[problem.kind](problem) : "";
        if (problem) input.setAttribute("aria-invalid", "true");
        else input.removeAttribute("aria-invalid");
    }
}

function readFields() {
    helper.postMessage({ type: "read", id: ++readId, texts: fieldTexts() });
    helper.postMessage({ type: "readLab", id: ++labReadId, texts: fieldTexts(LAB_FIELDS) });
}

function setMapState(state) {
    mapCanvas.dataset.state = state;
    updateDownloads();
}

function cancelMap() {
    if (pending) clearTimeout(pending.timer);
    pending = null;
    if (mapWorkerBusy) {
        mapWorker.terminate();
        mapWorker = startWorker(onMapWorkerMessage);
        mapWorkerBusy = false;
    }
    progress.hidden = true;
    progress.value = 0;
}

function startMap(tank) {
    cancelMap();
    forgetLines();
    const canvas = document.createElement("canvas");
    pending = { id: ++sweepId, tank, canvas, context: canvas.getContext("2d"), showing: false };
    const started = pending;
    started.timer = setTimeout(() => {
        if (pending !== started) return;
        started.showing = true;
        shownTank = null;
        progress.hidden = false;
        showMap(started.canvas);
    }, PROGRESS_AFTER);
    message.textContent = "";
    setMapState("computing");
    performance.mark(`map-start-${started.id}`);
    mapWorkerBusy = true;
    mapWorker.postMessage({ type: "sweep", id: started.id, tank });
}

// Whether the tank's map is on screen or being swept, so that a change of the lab's fields
// alone sweeps nothing again.
function isTankOnScreen(tank) {
    const text = JSON.stringify(tank);
    return text === JSON.stringify(pending ? pending.tank : shownTank);
}

function clearMap() {
    cancelMap();
    forgetLines();
    shownTank = null;
    mapCanvas.getContext("2d").clearRect(0, 0, mapCanvas.width, mapCanvas.height);
    setMapState("empty");
}

// Draws a map, one canvas pixel per grid point; CSS scales it without smoothing.
function showMap(source) {
    if (mapCanvas.width !== source.width || mapCanvas.height !== source.height) {
        mapCanvas.width = source.width;
        mapCanvas.height = source.height;
        fitMap();
    }
    const context = mapCanvas.getContext("2d");
    context.clearRect(0, 0, mapCanvas.width, mapCanvas.height);
    context.drawImage(source, 0, 0);
}

// The map's cells scaled uniformly to fill the room beside the side plates' captions.
function fitMap() {
    const captions = plateCaptions.reduce((sum, caption) => sum + caption.offsetWidth + 8, 0);
    const width = Math.max(100, mapArea.clientWidth - captions);
    const height = Math.max(160, Math.min(window.innerHeight * 0.7, width));
    const scale = Math.min(width / mapCanvas.width, height / mapCanvas.height);
    mapCanvas.style.width = `${mapCanvas.width * scale}px`;
    mapCanvas.style.height = `${mapCanvas.height * scale}px`;
    linesLayer.style.width = mapCanvas.style.width;
    linesLayer.style.height = mapCanvas.style.height;
    if (!(Number.isFinite(scale) && scale > 0)) return;
    viewScale = 2 ** (Math.round(Math.log2(scale / FIGURE_UNIT_PIXELS) * 4) / 4);
    updateFigure();
}

function onMapWorkerMessage(event) {
    const reply = event.data;
    if (!pending || reply.id !== pending.id) return;
    switch (reply.type) {
        case "columns": {
            const { canvas, context } = pending;
            if (canvas.width !== reply.width || canvas.height !== reply.height) {
                canvas.width = reply.width;
                canvas.height = reply.height;
            }
            const columns = new ImageData(new Uint8ClampedArray(reply.rgba.buffer), reply.end - reply.first, reply.height);
            context.putImageData(columns, reply.first, 0);
            progress.value = reply.end / reply.width;
            if (pending.showing) showMap(canvas);
            break;
        }
        case "swept":
            finishMap(reply.fault, reply.potentials);
            break;
        case "failed":
            finishMap(words.engineFailed(reply.message));
            break;
    }
}

function finishMap(fault, potentials) {
    const done = pending;
    clearTimeout(done.timer);
    pending = null;
    mapWorkerBusy = false;
    progress.hidden = true;
    performance.measure("map", `map-start-${done.id}`);
    if (fault) {
        clearMap();
        message.textContent = fault;
        setMapState("fault");
        return;
    }
    showMap(done.canvas);
    shownTank = done.tank;
    shownPotentials = potentials;
    setMapState("ready");
    if (probePoint) probe(probePoint.x, probePoint.y);
    updateLines();
}

// The lines asked for by the switches and the lines' fields, on the map on screen; null
// while there is no map. With both switches off the figure has no lines, at no cost.
function wantedLines() {
    if (!shownTank || !shownPotentials) return null;
    const equipotentials = field("equipotentials").checked;
    return {
        tank: shownTank,
        levels: labSettings.levels,
        equipotentials,
        fieldLines: field("fieldlines").checked ? labSettings.fieldLines : 0,
    };
}

// Traces the lines that the page asks for, unless they are drawn or being traced already.
// While a lines' field is wrong, the lines drawn stay.
function updateLines() {
    if (!labSettings) return;
    const wanted = wantedLines();
    const key = wanted && JSON.stringify(wanted);
    if (key === linesKey) return;
    cancelLines();
    linesKey = key;
    if (!wanted) return;
    setLinesState("computing");
    linesStatus.hidden = !(wanted.equipotentials || wanted.fieldLines > 0);
    linesWorkerBusy = true;
    figureMeasuredKey = measuredKey;
    figureViewScale = viewScale;
    linesWorker.postMessage({
        type: "lines", id: ++linesId, ...wanted, potentials: shownPotentials, ...measuredPoints,
        viewScale,
    });
}

function cancelLines() {
    linesStatus.hidden = true;
    if (linesWorkerBusy) {
        linesWorker.terminate();
        linesWorker = startWorker(onLinesWorkerMessage);
        linesWorkerBusy = false;
    }
}

// The lines and the figure belong to the map they were traced on.
function forgetLines() {
    cancelLines();
    linesKey = null;
    shownPotentials = null;
    shownFigure = null;
    viewFigure = null;
    ++linesId;  // a figure asked for the lines forgotten is not drawn over the next map
    linesCsv = null;
    drawFigureLayer();
    setLinesState("empty");
}

// The figure follows the table's measured points and the map's size, without tracing the
// lines again; the files' figure changes with the points only.
function updateFigure() {
    if (linesWorkerBusy || !shownFigure) return;
    const withFile = measuredKey !== figureMeasuredKey;
    if (!withFile && viewScale === figureViewScale) return;
    figureMeasuredKey = measuredKey;
    figureViewScale = viewScale;
    linesWorker.postMessage({ type: "figure", id: linesId, ...measuredPoints, viewScale, withFile });
}

// Offers a file to save, as a link followed.
function download(name, blob) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

function updateDownloads() {
    const figureReady = shownFigure !== null && linesLayer.dataset.state === "ready";
    document.getElementById("download-map-png").disabled = mapCanvas.dataset.state !== "ready";
    document.getElementById("download-lines-csv").disabled = !figureReady;
    document.getElementById("download-figure-svg").disabled = !figureReady;
    document.getElementById("download-figure-png").disabled = !figureReady;
    document.getElementById("download-comparison-csv").disabled = comparisonCsv === null;
}

function setLinesState(state) {
    linesLayer.dataset.state = state;
    updateDownloads();
}

function onLinesWorkerMessage(event) {
    const reply = event.data;
    if (reply.id !== linesId) return;
    switch (reply.type) {
        case "lines":
            linesWorkerBusy = false;
            linesStatus.hidden = true;
            shownFigure = reply.figure;
            viewFigure = reply.view;
            linesCsv = reply.csv;
            drawFigureLayer();
            if (reply.fault) message.textContent = reply.fault;
            setLinesState(reply.fault ? "fault" : "ready");
            updateFigure();
            break;
        case "figure":
            if (reply.figure) shownFigure = reply.figure;
            viewFigure = reply.view;
            drawFigureLayer();
            updateDownloads();
            break;
        case "failed":
            linesWorkerBusy = false;
            linesStatus.hidden = true;
            message.textContent = words.engineFailed(reply.message);
            setLinesState("fault");
            break;
    }
}

// The figure's lines, labels, arrowheads and measured points over the map: the figure's
// band image lies exactly on the map's pixels.
function drawFigureLayer() {
    if (!viewFigure) {
        linesLayer.replaceChildren();
        return;
    }
    const { x, y, width, height } = viewFigure.bands;
    linesLayer.setAttribute("viewBox", `${x} ${y} ${width} ${height}`);
    linesLayer.replaceChildren(...figureItems(viewFigure, LAYER_PARTS));
}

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
function nameRows() {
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

function restoreMeasurements() {
    try {
        const saved = JSON.parse(localStorage.getItem(STORAGE_KEY) ?? "null");
        if (saved && Array.isArray(saved.rows)) {
            tableRows = saved.rows.map((row) => ({
                ...emptyRow(),
                ...Object.fromEntries(["x", "y", "measured", "note"].map((key) => [key, String(row[key] ?? "")])),
            }));
            fileNotation = saved.fileNotation ?? null;
        }
    } catch {
        tableRows = [];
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

// Rows copied from a spreadsheet go in at the row pasted into; a single value goes into
// its cell as any paste does.
function onTablePaste(event) {
    const text = event.clipboardData?.getData("text/plain") ?? "";
    if (!/[\t\r\n]/.test(text)) return;
    event.preventDefault();
    const tr = event.target.closest?.("tr");
    const at = tr && tr.parentElement === tableBody ? tr.sectionRowIndex : tableRows.length - 1;
    const id = ++rowsId;
    rowRequests.set(id, { at, file: false });
    helper.postMessage({ type: "readRows", id, text, name: words.pasted });
}

function onFileChosen() {
    const chooser = field("measurements-file");
    const file = chooser.files[0];
    if (!file) return;
    const id = ++rowsId;
    rowRequests.set(id, { file: true });
    helper.postMessage({ type: "readRows", id, file, name: file.name });
    chooser.value = "";
}

function placeReadRows(reply) {
    const request = rowRequests.get(reply.id);
    rowRequests.delete(reply.id);
    if (!request) return;
    measurementsMessage.textContent = reply.problem;
    if (reply.rows.length === 0) return;
    const rows = reply.rows.map((read) => ({
        x: read.x ?? "",
        y: read.y ?? "",
        measured: read.measured ?? "",
        note: read.problem ?? "",
    }));
    if (request.file) {
        tableRows = rows;
        fileNotation = reply.notation;
    } else if (isEmptyRow(tableRows[request.at] ?? emptyRow())) {
        tableRows.splice(request.at, 1, ...rows);
    } else {
        tableRows.splice(request.at + 1, 0, ...rows);
    }
    renderTable();
    measurementsChanged();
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

function compareTable() {
    if (!helper || !readTank || !scaleValid) return;
    helper.postMessage({
        type: "compare",
        id: ++compareId,
        tank: readTank,
        text: tableText(),
        scale: field("scale").value,
        decimal: words.decimal,
        notation: fileNotation ?? words.tableNotation,
    });
}

function showComparison(reply) {
    const results = new Map(reply.rows.map((row) => [row.line - 2, row]));
    [...tableBody.rows].forEach((tr, index) => {
        const result = results.get(index);
        const note = tableRows[index]?.note ?? "";
        const [theory, difference, status] = ["theory", "difference", "status"].map((key) => tr.querySelector(`.${key}`));
        theory.textContent = result && !result.fault ? result.theory : "";
        difference.textContent = result && !result.fault ? result.difference : "";
        status.textContent = result?.fault ? words.rowFault(result.fault, result.problem) : note;
        tr.dataset.fault = result?.fault ?? (note ? "unreadable" : "");
        if (tr.dataset.fault) tr.setAttribute("aria-invalid", "true");
        else tr.removeAttribute("aria-invalid");
    });
    summary.textContent = reply.summary ? words.summary(reply.summary) : words.noMeasurements;
    comparisonCsv = reply.csv;
    measuredPoints = {
        measurements: reply.rows.filter((row) => !row.fault).map((row) => row.point),
        scale: reply.scale,
    };
    measuredKey = JSON.stringify(measuredPoints);
    updateDownloads();
    updateFigure();
}

// The probe: the grid point whose cell holds the position, and the window's text of its
// value from the engine.
function probe(x, y) {
    if (!shownTank) return;
    probePoint = { x, y };
    if (probeInFlight) {
        probeQueued = { x, y };
        return;
    }
    probeInFlight = true;
    probedTank = shownTank;
    helper.postMessage({ type: "probe", id: ++probeId, tank: shownTank, x, y, decimal: words.decimal });
}

function onHelperMessage(event) {
    const reply = event.data;
    switch (reply.type) {
        case "read":
            if (reply.id !== readId) return;
            showProblems(reply.problems, FIELDS);
            if (reply.tank && !isTankOnScreen(reply.tank)) startMap(reply.tank);
            if (reply.tank && JSON.stringify(reply.tank) !== JSON.stringify(readTank)) {
                readTank = reply.tank;
                compareTable();
            }
            break;
        case "readLab":
            if (reply.id !== labReadId) return;
            showProblems(reply.problems, LAB_FIELDS);
            if (reply.lab) labSettings = reply.lab;
            updateLines();
            scaleValid = !reply.problems.scale;
            compareTable();
            break;
        case "readRows":
            placeReadRows(reply);
            break;
        case "compare":
            if (reply.id === compareId) showComparison(reply);
            break;
        case "probe":
            probeInFlight = false;
            if (reply.id === probeId && probedTank === shownTank) {
                probeOutput.textContent = reply.faulted ? reply.text : words.probe(reply.x, reply.y, reply.text);
            }
            if (probeQueued) {
                const { x, y } = probeQueued;
                probeQueued = null;
                probe(x, y);
            }
            break;
        case "colors":
            performance.mark("engine-ready");
            document.querySelectorAll("#legend .swatch").forEach((swatch, band) => {
                swatch.style.backgroundColor = reply.colors[band];
            });
            break;
        case "failed":
            probeInFlight = false;
            message.textContent = words.engineFailed(reply.message);
            break;
    }
}

function gridPointAt(clientX, clientY) {
    const box = mapCanvas.getBoundingClientRect();
    const cell = (offset, size, cells) => Math.min(cells - 1, Math.max(0, Math.floor((offset / size) * cells)));
    return {
        x: cell(clientX - box.left, box.width, mapCanvas.width),
        y: cell(clientY - box.top, box.height, mapCanvas.height),
    };
}

function onPointer(event) {
    if (!shownTank) return;
    const { x, y } = gridPointAt(event.clientX, event.clientY);
    probe(x, y);
}

const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

// The arrow keys move the probe by a grid point, by ten with Shift.
function onMapKey(event) {
    const step = ARROWS[event.key];
    if (!step || !shownTank) return;
    event.preventDefault();
    const stride = event.shiftKey ? 10 : 1;
    const from = probePoint ?? { x: Math.floor(mapCanvas.width / 2), y: Math.floor(mapCanvas.height / 2) };
    const clamp = (value, cells) => Math.min(cells - 1, Math.max(0, value));
    probe(clamp(from.x + step[0] * stride, mapCanvas.width), clamp(from.y + step[1] * stride, mapCanvas.height));
}

function onFieldInput() {
    saveToAddress();
    readFields();
}

function savedLanguage() {
    try {
        return localStorage.getItem(LANGUAGE_KEY);
    } catch {
        return null;
    }
}

// The page in the language chosen; the texts that the engine wrote are asked for again.
function onLanguageChosen() {
    const language = field("language").value;
    try {
        localStorage.setItem(LANGUAGE_KEY, language);
    } catch {
        // Not kept: the page still switches.
    }
    useLanguage(language);
    nameRows();
    readFields();
    compareTable();
    if (probePoint) probe(probePoint.x, probePoint.y);
    else probeOutput.textContent = words.probeHint;
}

async function main() {
    const language = savedLanguage() ?? browserLanguage();
    field("language").value = language in languages ? language : "pt";
    useLanguage(field("language").value);
    restoreFromAddress();
    restoreMeasurements();
    probeOutput.textContent = words.probeHint;
    setMapState("loading");
    helper = startWorker(onHelperMessage);
    mapWorker = startWorker(onMapWorkerMessage);
    linesWorker = startWorker(onLinesWorkerMessage);
    try {
        engineModule = await compileEngine();
    } catch (error) {
        message.textContent = words.engineMissing(error.message);
        setMapState("failed");
        return;
    }
    performance.mark("engine-compiled");
    for (const worker of [helper, mapWorker, linesWorker]) worker.postMessage({ type: "load", module: engineModule });
    helper.postMessage({ type: "colors" });

    form.addEventListener("input", onFieldInput);
    form.addEventListener("submit", (event) => {
        event.preventDefault();
        readFields();
    });
    document.getElementById("clear").addEventListener("click", clearMap);
    document.getElementById("download-map-png").addEventListener("click", () => {
        mapCanvas.toBlob((blob) => download("mapa.png", blob), "image/png");
    });
    document.getElementById("download-lines-csv").addEventListener("click", () => {
        download("linhas.csv", new Blob([linesCsv], { type: "text/csv" }));
    });
    document.getElementById("download-figure-svg").addEventListener("click", async () => {
        download("figura.svg", new Blob([await figureSvgText(shownFigure)], { type: "image/svg+xml" }));
    });
    document.getElementById("download-figure-png").addEventListener("click", async () => {
        download("figura.png", await figurePngBlob(shownFigure, FIGURE_PNG_SCALE));
    });
    document.getElementById("download-comparison-csv").addEventListener("click", () => {
        download("comparacao.csv", new Blob([comparisonCsv], { type: "text/csv" }));
    });
    mapCanvas.addEventListener("pointermove", onPointer);
    mapCanvas.addEventListener("pointerdown", onPointer);
    mapCanvas.addEventListener("keydown", onMapKey);
    new ResizeObserver(fitMap).observe(mapArea);
    field("scale").addEventListener("input", onFieldInput);
    field("language").addEventListener("change", onLanguageChosen);
    tableBody.addEventListener("input", onTableInput);
    tableBody.addEventListener("click", onTableClick);
    document.getElementById("measurements").addEventListener("paste", onTablePaste);
    field("measurements-file").addEventListener("change", onFileChosen);
    document.getElementById("clear-measurements").addEventListener("click", clearMeasurements);
    readFields();
}

main();
