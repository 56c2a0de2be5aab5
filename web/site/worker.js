// The engine in a Web Worker. The page starts one that reads the fields and answers the
// probe, and as many as the machine has cores (workerpool.js) to share each map and
// as many to share its lines; those are ended when a newer input cancels their work. All
// get the engine's module compiled once by the page.
// The requests and their answers are listed in protocol.js, which alone speaks to this.
importScripts("engine.js");

// How often a sweep hands its new columns to the page, in milliseconds.
const COLUMNS_EVERY = 50;

let engineReady;
let lines = null;  // the last lines traced or shared, for their figure
let table = null;  // the last table compared, for the texts of the rows drawn
let tableSerial = 0;  // which comparison it is

// The figure as quavelin-map --svg draws it, and laid out for the map's view, which draws
// the map's bands itself: the view's figure holds no band pixels unless it is the file's.
function figures(request, withFile) {
    const described = (unitsPerTankPixel, withBandPixels) =>
        JSON.parse(lines.figure(request.measurements, request.scale, unitsPerTankPixel, request.figureWords,
                                withBandPixels, request.unit));
    const figure = withFile || request.viewScale === 1 ? described(1, true) : undefined;
    return { figure, view: request.viewScale === 1 ? figure : described(request.viewScale, false) };
}

// Rows pasted into the table, whose own header is above them: a single line pasted is a
// row, even one with no number, and is read as the line after a header like it. A text
// with no row read holds at most that one line besides blank lines and notes.
function readPastedRows(engine, text, name) {
    const reading = engine.readMeasurementRows(text, name);
    if (reading.count > 0) return reading;
    const alone = engine.readMeasurementRows(`${text}\n${text}`, name);
    return { ...alone, problem: alone.count > 0 ? null : reading.problem };
}

// The table's cells, "\n" between them, as the core reads a table: a header, then a line of
// tab-separated cells per row, so that line n + 2 is row n (from 0).
function tableText(cellsText) {
    const cells = cellsText === "" ? [] : cellsText.split("\n");
    const lines = ["x\ty\tmeasured"];
    for (let cell = 0; cell + 2 < cells.length; cell += 3) {
        lines.push(`${cells[cell]}\t${cells[cell + 1]}\t${cells[cell + 2]}`);
    }
    return lines.join("\n");
}

// Why the engine could not answer, for the page to word: the browser's memory ran out, a
// file chosen could not be read, or the engine itself failed.
function failureKind(error) {
    if (error instanceof RangeError) return "memory";
    if (error instanceof DOMException) return "file";
    return "engine";
}

// The typed arrays of an answer, and of its layout's solution, handed to the page rather
// than copied.
const buffersOf = (answer) =>
    [...Object.values(answer ?? {}), ...Object.values(answer?.solution ?? {})]
        .filter((value) => ArrayBuffer.isView(value)).map((view) => view.buffer);

function loadEngine(module) {
    return createEngine({
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
            return {};
        },
    });
}

function sweep(engine, id, { tank, share, shares }) {
    const map = new engine.PageMap(tank, share, shares);
    try {
        const { width, height, first, end } = map;
        let posted = first;
        let lastPost = performance.now();
        const postColumns = (end) => {
            const rgba = map.columns(posted, end).slice();
            postMessage({ id, progress: { first: posted, end, width, height, rgba } }, [rgba.buffer]);
            posted = end;
            lastPost = performance.now();
        };
        const fault = map.sweep((done) => {
            if (done === end || performance.now() - lastPost >= COLUMNS_EVERY) postColumns(done);
        });
        const potentials = fault ? null : map.potentials().slice();
        postMessage({ id, answer: { fault, potentials } }, potentials ? [potentials.buffer] : []);
    } finally {
        map.delete();
    }
}

onmessage = async (event) => {
    const request = event.data;
    if (request.type === "load") {
        engineReady = loadEngine(request.module);
        return;
    }
    try {
        const engine = await engineReady;
        // A layout that another worker solved: its fields are built from that solution.
        if (request.solution) {
            engine.useLayoutSolution(request.tank, request.solution);
        }
        if (request.type === "sweep") {
            sweep(engine, request.id, request);
            return;
        }
        const reply = await answer(engine, request);
        postMessage({ id: request.id, answer: reply }, buffersOf(reply));
    } catch (error) {
        postMessage({ id: request.id, failed: failureKind(error) });
    }
};

async function answer(engine, request) {
    switch (request.type) {
        case "read":
            return engine.readTank(request.texts);
        case "readLayout":
            return engine.readLayout(request.text, request.name, Boolean(request.preview));
        case "checkLayout":
            return engine.checkLayout(request.text);
        case "readVolts":
            return engine.readVolts(request.text);
        case "readLayoutSide":
            return engine.readLayoutSide(request.text);
        case "presets":
            return engine.presetLayouts();
        case "readLab":
            return engine.readLab(request.texts);
        case "startLines": {
            lines?.delete();
            lines = null;
            lines = new engine.PageLines(request.tank, request.potentials, request);
            const started = { levelParts: lines.levelParts };
            return request.findSeeds ? { ...started, ...lines.findSeeds() } : started;
        }
        case "traceLines":
            if (request.seeds && !lines.hasSeeds) lines.useSeeds(request.seeds);
            return { traced: lines.trace(request.parts) };
        case "lines":
            lines.join(request.traced);
            return {
                csv: lines.csv(request.csvWords), ...figures(request, request.withFile), fault: lines.fault,
            };
        case "figure":
            return lines ? { csv: lines.csv(request.csvWords), ...figures(request, request.withFile) } : null;
        case "readRows": {
            if (!request.file) return readPastedRows(engine, request.text, request.name);
            const limit = engine.measurementFileLimit(request.name);
            if (request.file.size > limit.bytes) {
                return { count: 0, cells: "", refused: [], notation: null, problem: limit.problem };
            }
            return engine.readMeasurementRows(await request.file.text(), request.name);
        }
        case "compare":
            table?.delete();
            table = null;
            table = new engine.PageTable(request.tank, tableText(request.cells), request.scale,
                                         request.decimal, request.notation, request.csvWords);
            return { ...table.comparison(), serial: ++tableSerial };
        case "shown":
            return table && request.serial === tableSerial
                ? { texts: table.shown(request.first, request.end) }
                : null;
        case "probe": {
            const { x, y } = request;
            return { x, y, ...engine.probeText(request.tank, x, y, request.decimal) };
        }
        case "colors":
            return { colors: engine.bandColors() };
        default:
            throw new Error(`unknown request ${request.type}`);
    }
}
