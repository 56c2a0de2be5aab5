// The one way the page asks the engine's workers (worker.js) for work. A request is
// {type, ...values}; the worker answers {id, answer}, may report {id, progress} first, and
// answers {id, failed: kind} when the engine threw: "memory" when the browser's memory ran
// out, "file" when a file chosen could not be read, "engine" for any other failure.
//
// Requests and their answers:
//   {type: "read", texts: {v1, ..., terms}}    -> {problems: {id: {kind, least, most}},
//                                                  tank: {length, height, v1..v4, vmax,
//                                                  terms} or null while a field is wrong}
//   {type: "readLayout", text, name,          -> {problem: {kind, section, number, shape, key,
//    preview}                                     expected, value, other, line, column, count,
//                                                 first, second} or null, tank: {solved,
//                                                 layout, name, length, height, vmax,
//                                                 bandWidth, unit, electrodeVolts, preview}
//                                                 or null, solution: {nodes,
//                                                 conductorVolts}}: a layout's JSON read and
//                                                 solved (to a preview's accuracy while it is
//                                                 dragged); its tank serves every request
//                                                 that takes one
//   {type: "checkLayout", text}              -> {problem or null, layout}: a layout's JSON
//                                                 read, not solved, and written again
//   {type: "readVolts", text}                -> {volts} or {problem: {kind, least, most}}: a
//                                                 voltage of the layout, read as the tank's
//                                                 (the inspector's positions and sizes too)
//   {type: "readLayoutSide", text}           -> {value} or {problem: {kind, least, most}}: a
//                                                 side of the layout's tank, a whole 1 to 999
//   {type: "presets"}                          -> [{name, layout}]: the presets' JSON
//   {type: "readLab", texts: {levels, fieldlinecount, scale}}
//                                              -> {problems, lab: {levels, fieldLines} or null}
//   {type: "probe", tank, x, y, decimal}       -> {x, y, text} or {x, y, fault}: a fault is
//                                                 {kind, x, y}, x and y "" for the lines'
//                                                 fault, which has no point
//   {type: "sweep", tank, share, shares}       -> progress {first, end, width, height, rgba}
//                                                 columns of the share as they are done,
//                                                 then {fault, potentials}: the share's
//                                                 values column by column
//   {type: "startLines", tank, potentials, levels, equipotentials, fieldLines, findSeeds}
//                                              -> {levelParts} and with findSeeds {seeds,
//                                                 fieldLineParts, traced}: the worker holds
//                                                 the lines of the map, whose first
//                                                 levelParts parts are equipotentials, and
//                                                 searches the field lines' seeds ([x, y,
//                                                 ...], null with the faulted part traced)
//   {type: "traceLines", parts, seeds}         -> {traced}: those parts of the lines held,
//                                                 [{part, lines} or {part, fault}] up to the
//                                                 first fault, a field line's from the seeds
//   {type: "lines", traced, measurements, scale, viewScale, withFile}
//                                              -> {csv, figure, view, fault}: every part
//                                                 joined, by a worker that holds the lines:
//                                                 the lines' CSV and the figure's
//                                                 description laid out for the map's view,
//                                                 and as the files hold it only withFile
//   {type: "figure", measurements, scale, viewScale, withFile}
//                                              -> {figure, view}: the last lines' figure with
//                                                 other measured points or for another view;
//                                                 the files' figure only withFile
//   {type: "readRows", text or file, name}     -> {count, cells, refused, notation, problem}:
//                                                 count rows' cells as written, "\n" between
//                                                 them all; refused [{row, problem}]; a
//                                                 problem is {kind, field, count, separator,
//                                                 decimal, x, y, length, height, scale}, null
//                                                 when the rows hold points
//   {type: "compare", tank, cells, scale, decimal, notation}: cells x, y, measured of each
//                                              row in turn, "\n" between them all
//                                              -> {serial, lines, points, refused, summary,
//                                                 csv, scale}: each point compared's line
//                                                 (Int32Array) and x, y, difference
//                                                 (Float64Array); refused [{line, fault,
//                                                 problem}]
//   {type: "shown", serial, first, end}        -> {texts}: the theory and difference of the
//                                                 points first to end - 1 of comparison
//                                                 serial, "\n" between them all; null once
//                                                 another comparison followed
//   {type: "colors"}                           -> {colors}: the bands' CSS colours
//
// A layout is solved once, by the worker that reads it, which holds it under the id that its
// tank carries (solved): a request whose tank is a layout's carries its solution, {nodes,
// conductorVolts} as Float64Arrays, to each other worker once (EngineWorker), and the
// worker holds the layout's field, built from it, under the same id.

// The engine threw while answering: its message is the kind of failure, which the page
// words (words.engineFailed).
export class EngineFailed extends Error {}

// The worker could not load its script or the engine, or died.
export class WorkerFailed extends Error {}

// The request was dropped with the worker that held it, for newer work.
class Dropped extends Error {}

// The solutions of the layouts read, by the tank that readLayout answered with them.
const layoutSolutions = new WeakMap();

// One engine worker. It starts loading its script at once and gets the engine's compiled
// module once the page has it; a worker that failed is started again at the next request.
export class EngineWorker {
    #worker = null;
    #module = null;
    #nextId = 0;
    #pending = new Map();  // id -> {resolve, reject, onProgress}
    #onFailure;
    #solution = null;  // the layout's solution that the worker holds, solved or handed on

    // onFailure(error) hears of a worker that failed to load or died.
    constructor(onFailure) {
        this.#onFailure = onFailure;
        this.#start();
    }

    // Whether an answer is awaited.
    get busy() {
        return this.#pending.size > 0;
    }

    load(module) {
        this.#module = module;
        this.#worker?.postMessage({ type: "load", module });
    }

    // The answer to the request; onProgress(progress) hears the reports before it.
    ask(request, onProgress = null) {
        if (!this.#worker) this.#start();
        const id = ++this.#nextId;
        const message = { ...request, id };
        const solution = request.tank && layoutSolutions.get(request.tank);
        if (solution && solution !== this.#solution) {
            message.solution = solution;
            this.#solution = solution;
        }
        return new Promise((resolve, reject) => {
            this.#pending.set(id, { resolve, reject, onProgress });
            this.#worker.postMessage(message, request.transfer ?? []);
        });
    }

    // Ends the work in hand at once, and starts afresh.
    restart() {
        this.#stop(new Dropped());
        this.#start();
    }

    #start() {
        const worker = new Worker("worker.js");
        worker.onmessage = (event) => this.#onMessage(event.data);
        // A script that cannot be fetched or throws as it loads, and a worker that dies.
        worker.onerror = (event) => {
            event.preventDefault();
            this.#fail(new WorkerFailed(event.message || "worker.js"));
        };
        worker.onmessageerror = () => this.#fail(new WorkerFailed("messageerror"));
        this.#worker = worker;
        this.#solution = null;
        if (this.#module) worker.postMessage({ type: "load", module: this.#module });
    }

    #stop(reason) {
        this.#worker?.terminate();
        this.#worker = null;
        const pending = [...this.#pending.values()];
        this.#pending.clear();
        for (const { reject } of pending) reject(reason);
    }

    #fail(error) {
        this.#stop(error);
        this.#onFailure(error);
    }

    #onMessage(reply) {
        const request = this.#pending.get(reply.id);
        if (!request) return;
        if ("progress" in reply) {
            request.onProgress?.(reply.progress);
            return;
        }
        this.#pending.delete(reply.id);
        if ("failed" in reply) {
            request.reject(new EngineFailed(reply.failed));
            return;
        }
        const { tank, solution } = reply.answer ?? {};
        if (tank && solution) {
            layoutSolutions.set(tank, solution);
            this.#solution = solution;
        }
        request.resolve(reply.answer);
    }
}

// Asks a worker and keeps only the newest answer: the answer to a request that a newer one
// followed, or that forget() dropped, is null, and so is one whose worker was restarted.
// Failures of the newest request are thrown.
export class Newest {
    #worker;
    #latest = 0;

    constructor(worker) {
        this.#worker = worker;
    }

    async ask(request, onProgress = null) {
        const ticket = ++this.#latest;
        const current = () => ticket === this.#latest;
        try {
            const answer = await this.#worker.ask(
                request, onProgress && ((progress) => current() && onProgress(progress)));
            return current() ? answer : null;
        } catch (error) {
            if (!current() || error instanceof Dropped) return null;
            throw error;
        }
    }

    // Drops the answer awaited, if any.
    forget() {
        ++this.#latest;
    }
}
