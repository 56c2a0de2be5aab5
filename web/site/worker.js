// The engine in a Web Worker. The page starts three: one reads the fields and answers the
// probe; one sweeps maps; one traces the lines on a swept map. The last two are ended when
// a newer input cancels their work. All get the engine's module compiled once by the page.
// The requests and their answers are listed in protocol.js, which alone speaks to this.
importScripts("engine.js");

// How often a sweep hands its new columns to the page, in milliseconds.
const COLUMNS_EVERY = 50;

let engineReady;
let lines = null;  // the last lines traced, for their figure

// The figure as quavelin-map --svg draws it, and laid out for the map's view.
function figures(request, withFile) {
    const described = (unitsPerTankPixel) =>
        JSON.parse(lines.figure(request.measurements, request.scale, unitsPerTankPixel, request.figureWords));
    const figure = withFile || request.viewScale === 1 ? described(1) : undefined;
    return { figure, view: request.viewScale === 1 ? figure : described(request.viewScale) };
}

const SEPARATORS = { comma: ",", semicolon: ";", tab: "\t" };

// The lines that the reader reads a row from, as it splits them: blank lines and "#" notes
// are skipped.
function rowLines(text) {
    return text.split(/\r\n|\r|\n/).filter((line) => !/^[ \t]*(#|$)/.test(line));
}

// A row that the reader refused keeps the cells as written, beside its reason. Each line
// read gives a row but the header, which is the first.
function keepRefusedCells(text, reading) {
    const lines = rowLines(text);
    const first = lines.length - reading.rows.length;
    const separator = SEPARATORS[reading.notation.dialect];
    reading.rows.forEach((row, index) => {
        if (row.problem === undefined || first < 0) return;
        const [x = "", y = "", ...measured] = (lines[first + index] ?? "").split(separator);
        Object.assign(row, { x, y, measured: measured.join(separator) });
    });
    return reading;
}

// Rows pasted into the table, whose own header is above them: a single line pasted is a
// row, even one with no number, and is read as the line after a header like it.
function readPastedRows(engine, text, name) {
    const reading = engine.readMeasurementRows(text, name);
    const lines = rowLines(text);
    if (reading.rows.length > 0 || lines.length !== 1) return keepRefusedCells(text, reading);
    const alone = engine.readMeasurementRows(`${lines[0]}\n${lines[0]}`, name);
    return keepRefusedCells(lines[0], { ...alone, problem: alone.rows.length > 0 ? "" : reading.problem });
}

function loadEngine(module) {
    return createEngine({
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
            return {};
        },
    });
}

function sweep(engine, id, tank) {
    const map = new engine.PageMap(tank);
    try {
        const { width, height } = map;
        let posted = 0;
        let lastPost = performance.now();
        const postColumns = (end) => {
            const rgba = map.columns(posted, end).slice();
            postMessage({ id, progress: { first: posted, end, width, height, rgba } }, [rgba.buffer]);
            posted = end;
            lastPost = performance.now();
        };
        const fault = map.sweep((done) => {
            if (done === width || performance.now() - lastPost >= COLUMNS_EVERY) postColumns(done);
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
        if (request.type === "sweep") {
            sweep(engine, request.id, request.tank);
            return;
        }
        postMessage({ id: request.id, answer: await answer(engine, request) });
    } catch (error) {
        postMessage({ id: request.id, failed: String(error) });
    }
};

async function answer(engine, request) {
    switch (request.type) {
        case "read":
            return engine.readTank(request.texts);
        case "readLayout":
            return engine.readLayout(request.text, request.name);
        case "readVolts":
            return engine.readVolts(request.text);
        case "presets":
            return engine.presetLayouts();
        case "readLab":
            return engine.readLab(request.texts);
        case "lines":
            lines?.delete();
            lines = null;
            lines = new engine.PageLines(request.tank, request.potentials, request);
            return { csv: lines.csv(), ...figures(request, true), fault: lines.fault };
        case "figure":
            return lines ? figures(request, request.withFile) : null;
        case "readRows": {
            if (!request.file) return readPastedRows(engine, request.text, request.name);
            const limit = engine.measurementFileLimit(request.name);
            if (request.file.size > limit.bytes) return { rows: [], notation: null, problem: limit.problem };
            const text = await request.file.text();
            return keepRefusedCells(text, engine.readMeasurementRows(text, request.name));
        }
        case "compare":
            return engine.compareTable(request.tank, request.text, request.scale, request.decimal,
                                       request.notation);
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
