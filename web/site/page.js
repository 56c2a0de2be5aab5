// The page: reads the fields, posts work to the engine's workers (worker.js) and draws
// what comes back. Every number of the model comes from the engine.
import { words } from "./words.js";

const FIELDS = ["v1", "v2", "v3", "v4", "length", "height", "vmax", "terms"];
const LAB_FIELDS = ["levels", "fieldlinecount"];
const SWITCHES = ["equipotentials", "fieldlines"];
const SVG = "http://www.w3.org/2000/svg";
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
// when none are.
function wantedLines() {
    const equipotentials = field("equipotentials").checked;
    const fieldLines = field("fieldlines").checked;
    if (!shownTank || !(equipotentials || fieldLines)) return null;
    return {
        tank: shownTank,
        levels: labSettings.levels,
        equipotentials,
        fieldLines: fieldLines ? labSettings.fieldLines : 0,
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
    if (!wanted) {
        drawLines([]);
        setLinesState("off");
        return;
    }
    setLinesState("computing");
    linesStatus.hidden = false;
    linesWorkerBusy = true;
    linesWorker.postMessage({ type: "lines", id: ++linesId, ...wanted, potentials: shownPotentials });
}

function cancelLines() {
    linesStatus.hidden = true;
    if (linesWorkerBusy) {
        linesWorker.terminate();
        linesWorker = startWorker(onLinesWorkerMessage);
        linesWorkerBusy = false;
    }
}

// The lines belong to the map they were traced on.
function forgetLines() {
    cancelLines();
    linesKey = null;
    shownPotentials = null;
    drawLines([]);
    setLinesState("off");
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
    document.getElementById("download-map-png").disabled = mapCanvas.dataset.state !== "ready";
    document.getElementById("download-lines-csv").disabled = linesCsv === null;
}

function setLinesState(state) {
    linesLayer.dataset.state = state;
    linesCsv = state === "ready" ? linesCsv : null;
    updateDownloads();
}

function onLinesWorkerMessage(event) {
    const reply = event.data;
    if (reply.id !== linesId) return;
    linesWorkerBusy = false;
    linesStatus.hidden = true;
    switch (reply.type) {
        case "lines":
            drawLines(reply.lines);
            linesCsv = reply.csv;
            if (reply.fault) message.textContent = reply.fault;
            setLinesState(reply.fault ? "fault" : "ready");
            break;
        case "failed":
            message.textContent = words.engineFailed(reply.message);
            setLinesState("fault");
            break;
    }
}

// The lines over the map, in tank pixels: a grid point's cell is centred on it.
function drawLines(lines) {
    linesLayer.setAttribute("viewBox", `-0.5 -0.5 ${mapCanvas.width} ${mapCanvas.height}`);
    linesLayer.replaceChildren(
        ...lines.map((line) => {
            const polyline = document.createElementNS(SVG, "polyline");
            const points = [];
            for (let i = 0; i < line.points.length; i += 2) points.push(`${line.points[i]},${line.points[i + 1]}`);
            polyline.setAttribute("points", points.join(" "));
            polyline.setAttribute("class", line.kind);
            return polyline;
        }),
    );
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
            break;
        case "readLab":
            if (reply.id !== labReadId) return;
            showProblems(reply.problems, LAB_FIELDS);
            if (reply.lab) labSettings = reply.lab;
            updateLines();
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

async function main() {
    restoreFromAddress();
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
    mapCanvas.addEventListener("pointermove", onPointer);
    mapCanvas.addEventListener("pointerdown", onPointer);
    mapCanvas.addEventListener("keydown", onMapKey);
    new ResizeObserver(fitMap).observe(mapArea);
    readFields();
}

main();
