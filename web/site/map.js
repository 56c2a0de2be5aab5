// The map and the probe: a map swept by its workers, each a share of its columns, drawn as
// the columns come, one canvas pixel per grid point; and the probe's text of the grid point
// pointed at.
import { updateDownloads } from "./downloads.js";
import { Newest, WorkerFailed } from "./protocol.js";
import { pointFault, words } from "./words.js";

// A map that takes longer than this, in milliseconds, shows its progress as it goes.
const PROGRESS_AFTER = 300;

const mapCanvas = document.getElementById("map");
const mapArea = document.querySelector(".map-area");
const plateCaptions = [...document.querySelectorAll(".plate.left, .plate.right")];
const progress = document.getElementById("progress");
const probeOutput = document.getElementById("probe");
const message = document.getElementById("message");
const probeMark = document.getElementById("probe-mark");

let mapWorkers;        // share each map, one at a time (WorkerPool)
let probes;            // the helper's newest probe
let hooks;             // {onMapShown({tank, potentials}), onMapForgotten(), onFitted(scale)}
let shownTank = null;  // the tank of the map on screen, once it is whole
let shownFault = null; // the fault {kind, x, y} that ended the last map, for its words
let pending = null;    // the map being swept: {tank, canvas, context, timer, showing, done}
let sweepCount = 0;    // for the maps' performance marks, which say how many workers shared them
let probeInFlight = false;
let probeQueued = null;
let probePoint = null; // the last grid point probed, for the arrow keys

export function setMapState(state) {
    mapCanvas.dataset.state = state;
    updateDownloads();
}

function cancelMap() {
    if (pending) clearTimeout(pending.timer);
    pending = null;
    mapWorkers.forget();
    mapWorkers.restartBusy();
    progress.hidden = true;
    progress.value = 0;
}

// The progress of a layout's solve, which comes before its map's: shown, with no measure,
// once it takes longer than PROGRESS_AFTER. The function returned ends it.
export function showSolving() {
    const timer = setTimeout(() => {
        progress.hidden = false;
        progress.removeAttribute("value");
    }, PROGRESS_AFTER);
    return () => {
        clearTimeout(timer);
        progress.value = 0;
        progress.hidden = pending === null || !pending.showing;
    };
}

export async function startMap(tank) {
    cancelMap();
    hooks.onMapForgotten();
    const canvas = document.createElement("canvas");
    const started = {
        tank, canvas, context: canvas.getContext("2d"), showing: false, id: ++sweepCount, done: [],
    };
    pending = started;
    started.timer = setTimeout(() => {
        if (pending !== started) return;
        started.showing = true;
        shownTank = null;
        markProbe();
        progress.hidden = false;
        showMap(started.canvas);
    }, PROGRESS_AFTER);
    message.textContent = "";
    setMapState("computing");
    performance.mark(`map-start-${started.id}`);
    let swept;
    try {
        // A layout is mapped whole by the first worker, which has just solved it; each other
        // worker would solve it again for its share.
        const shares = await mapWorkers.ask((share, count) => ({ type: "sweep", tank, share, shares: count }),
                                            (share, columns) => drawColumns(started, share, columns),
                                            tank.layout ? 1 : undefined);
        swept = shares && joinShares(shares);
    } catch (error) {
        if (error instanceof WorkerFailed) {
            if (pending === started) failMap(started);
            return;
        }
        message.textContent = words.engineFailed(error.message);
        swept = { fault: null, failed: true };
    }
    if (swept && pending === started) finishMap(swept);
    // A sweep that a restarted worker dropped maps nothing: the tank is no longer being
    // swept, so that the next reading of it, even an unchanged one, sweeps it again.
    if (!swept && pending === started) {
        clearTimeout(started.timer);
        pending = null;
    }
}

// A map whose worker could not load or died: no map is on screen, so that the fields read
// again sweep it anew.
function failMap(failed) {
    clearTimeout(failed.timer);
    pending = null;
    progress.hidden = true;
    shownTank = null;
    markProbe();
    mapCanvas.getContext("2d").clearRect(0, 0, mapCanvas.width, mapCanvas.height);
    setMapState("failed");
}

// Whether the tank's map is on screen or being swept, so that a change of the lab's fields
// alone sweeps nothing again.
export function isTankOnScreen(tank) {
    return JSON.stringify(tank) === JSON.stringify(pending ? pending.tank : shownTank);
}

export function clearMap() {
    cancelMap();
    hooks.onMapForgotten();
    shownTank = null;
    markProbe();
    mapCanvas.getContext("2d").clearRect(0, 0, mapCanvas.width, mapCanvas.height);
    setMapState("empty");
}

// A tank of `columns` x `rows` grid points with no map yet (its layout has none to give):
// the map's place is sized to it, so that the editor over it is, and says no map is coming.
export function showUnmappedTank(columns, rows) {
    if (shownTank || pending) return;
    if (mapCanvas.width !== columns || mapCanvas.height !== rows) {
        mapCanvas.width = columns;
        mapCanvas.height = rows;
        fitMap();
    }
    mapCanvas.getContext("2d").clearRect(0, 0, columns, rows);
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
    markProbe();
    hooks.onFitted(scale, mapCanvas.style.width, mapCanvas.style.height);
}

// The shares' answers as one map's: the fault of the first share that has one, which the
// sweep on one worker would have met first, or the values of them all side by side.
function joinShares(shares) {
    const faulted = shares.find((share) => share.fault);
    if (faulted) return { fault: faulted.fault, potentials: null };
    const potentials = new Float64Array(shares.reduce((sum, share) => sum + share.potentials.length, 0));
    let at = 0;
    for (const share of shares) {
        potentials.set(share.potentials, at);
        at += share.potentials.length;
    }
    return { fault: null, potentials };
}

function drawColumns(sweep, share, reply) {
    const { canvas, context } = sweep;
    if (canvas.width !== reply.width || canvas.height !== reply.height) {
        canvas.width = reply.width;
        canvas.height = reply.height;
    }
    const columns = new ImageData(new Uint8ClampedArray(reply.rgba.buffer), reply.end - reply.first, reply.height);
    context.putImageData(columns, reply.first, 0);
    sweep.done[share] = reply.end - reply.first + (sweep.done[share] ?? 0);
    progress.value = sweep.done.reduce((sum, done) => sum + (done ?? 0), 0) / reply.width;
    if (sweep.showing) showMap(canvas);
}

function finishMap({ fault, potentials, failed }) {
    const done = pending;
    clearTimeout(done.timer);
    pending = null;
    progress.hidden = true;
    performance.measure("map", { start: `map-start-${done.id}`, detail: { workers: mapWorkers.workers.length } });
    shownFault = fault;
    if (fault || failed) {
        clearMap();
        if (fault) message.textContent = pointFault(fault);
        setMapState("fault");
        return;
    }
    showMap(done.canvas);
    shownTank = done.tank;
    // A drag step's map, solved to a preview's accuracy, until the full solve's follows.
    if (done.tank.preview) mapCanvas.dataset.preview = "true";
    else delete mapCanvas.dataset.preview;
    setMapState("ready");
    markProbe();
    if (probePoint) probe(probePoint.x, probePoint.y);
    hooks.onMapShown({ tank: done.tank, potentials });
}

// The probe: the grid point whose cell holds the position, and the window's text of its
// value from the engine. Pointer moves that come while one is answered wait, the last alone.
export async function probe(x, y) {
    if (!shownTank) return;
    probePoint = { x, y };
    markProbe();
    if (probeInFlight) {
        probeQueued = { x, y };
        return;
    }
    probeInFlight = true;
    const tank = shownTank;
    let reply;
    try {
        reply = await probes.ask({ type: "probe", tank, x, y, decimal: words.decimal });
    } catch (error) {
        message.textContent = words.engineFailed(error.message);
    }
    probeInFlight = false;
    if (reply && tank === shownTank) {
        probeOutput.textContent = reply.fault ? pointFault(reply.fault) : words.probe(reply.x, reply.y, reply.text);
    }
    if (probeQueued) {
        const queued = probeQueued;
        probeQueued = null;
        probe(queued.x, queued.y);
    }
}

// The ring over the cell of the point probed, while a map is on screen.
function markProbe() {
    probeMark.hidden = !(probePoint && shownTank && probePoint.x < mapCanvas.width &&
                         probePoint.y < mapCanvas.height);
    if (probeMark.hidden) return;
    const at = (point, size, cells) => (point + 0.5) * (size / cells);
    const left = mapCanvas.clientLeft + at(probePoint.x, mapCanvas.clientWidth, mapCanvas.width);
    const top = mapCanvas.clientTop + at(probePoint.y, mapCanvas.clientHeight, mapCanvas.height);
    probeMark.style.left = `${left}px`;
    probeMark.style.top = `${top}px`;
}

// The probe again, and the map's fault, in the words of the language chosen.
export function probeAgain() {
    if (shownFault && pending === null) message.textContent = pointFault(shownFault);
    if (probePoint) probe(probePoint.x, probePoint.y);
    else probeOutput.textContent = words.probeHint;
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

// workers (a WorkerPool) sweep the maps, helper answers the probe.
export function initMap(workers, helper, mapHooks) {
    mapWorkers = workers;
    probes = new Newest(helper);
    hooks = mapHooks;
    probeOutput.textContent = words.probeHint;
    mapCanvas.addEventListener("pointermove", onPointer);
    mapCanvas.addEventListener("pointerdown", onPointer);
    mapCanvas.addEventListener("keydown", onMapKey);
    new ResizeObserver(fitMap).observe(mapArea);
}
