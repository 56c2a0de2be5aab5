// The engine in a Web Worker. The page starts three: one reads the fields and answers the
// probe; one sweeps maps; one traces the lines on a swept map. The last two are ended when
// a newer input cancels their work. All get the engine's module compiled once by the page.
//
// Messages in, each with the page's id:
//   {type: "load", module}                 the compiled engine.wasm
//   {type: "read", id, texts}              -> {type: "read", id, problems, tank}
//   {type: "readLab", id, texts}           -> {type: "readLab", id, problems, lab}
//   {type: "probe", id, tank, x, y, decimal} -> {type: "probe", id, x, y, text, faulted}
//   {type: "sweep", id, tank}              -> {type: "columns", id, first, end, width,
//                                              height, rgba} ... then {type: "swept", id, fault,
//                                              potentials}: the values column by column
//   {type: "lines", id, tank, potentials, levels, equipotentials, fieldLines, measurements,
//    scale, viewScale}                     -> {type: "lines", id, csv, figure, view, fault}:
//                                             the lines' CSV and the figure's description,
//                                             as the files hold it and laid out for the
//                                             map's view, viewScale units to a tank pixel
//   {type: "figure", id, measurements, scale, viewScale, withFile}
//                                          -> {type: "figure", id, figure, view}: the last
//                                             lines' figure with other measured points or
//                                             for another view; the files' figure only
//                                             withFile
//   {type: "readRows", id, text or file, name}
//                                          -> {type: "readRows", id, rows, notation, problem}:
//                                             a file larger than the core reads is refused
//   {type: "compare", id, tank, text, scale, decimal, notation}
//                                          -> {type: "compare", id, rows, summary, csv, scale}

//   {type: "colors"}                        -> {type: "colors", colors}: the bands' CSS colours
// Anything that fails otherwise answers {type: "failed", id, message}.
importScripts("engine.js");

// How often a sweep hands its new columns to the page, in milliseconds.
const COLUMNS_EVERY = 50;

let engineReady;
let lines = null;  // the last lines traced, for their figure

// The figure as quavelin-map --svg draws it, and laid out for the map's view.
function figures(request, withFile) {
    const described = (unitsPerTankPixel) =>
        JSON.parse(lines.figure(request.measurements, request.scale, unitsPerTankPixel));
    const figure = withFile || request.viewScale === 1 ? described(1) : undefined;
    return { figure, view: request.viewScale === 1 ? figure : described(request.viewScale) };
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
            postMessage({ type: "columns", id, first: posted, end, width, height, rgba }, [rgba.buffer]);
            posted = end;
            lastPost = performance.now();
        };
        const fault = map.sweep((done) => {
            if (done === width || performance.now() - lastPost >= COLUMNS_EVERY) postColumns(done);
        });
        const potentials = fault ? null : map.potentials().slice();
        postMessage({ type: "swept", id, fault, potentials }, potentials ? [potentials.buffer] : []);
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
        await answer(await engineReady, request);
    } catch (error) {
        postMessage({ type: "failed", id: request.id, message: String(error) });
    }
};

async function answer(engine, request) {
    switch (request.type) {
        case "read": {
            const { problems, tank } = engine.readTank(request.texts);
            postMessage({ type: "read", id: request.id, problems, tank });
            break;
        }
        case "readLab": {
            const { problems, lab } = engine.readLab(request.texts);
            postMessage({ type: "readLab", id: request.id, problems, lab });
            break;
        }
        case "lines": {
            lines?.delete();
            lines = null;
            lines = new engine.PageLines(request.tank, request.potentials, request);
            postMessage({ type: "lines", id: request.id, csv: lines.csv(), ...figures(request, true),
                          fault: lines.fault });
            break;
        }
        case "figure":
            if (!lines) return;
            postMessage({ type: "figure", id: request.id, ...figures(request, request.withFile) });
            break;
        case "readRows": {
            let text = request.text;
            if (request.file) {
                const limit = engine.measurementFileLimit(request.name);
                if (request.file.size > limit.bytes) {
                    postMessage({ type: "readRows", id: request.id, rows: [], notation: null,
                                  problem: limit.message });
                    return;
                }
                text = await request.file.text();
            }
            const { rows, notation, problem } = engine.readMeasurementRows(text, request.name);
            postMessage({ type: "readRows", id: request.id, rows, notation, problem });
            break;
        }
        case "compare": {
            const { rows, summary, csv, scale } = engine.compareTable(
                request.tank, request.text, request.scale, request.decimal, request.notation);
            postMessage({ type: "compare", id: request.id, rows, summary, csv, scale });
            break;
        }

        case "probe": {
            const { x, y } = request;
            const { text, faulted } = engine.probeText(request.tank, x, y, request.decimal);
            postMessage({ type: "probe", id: request.id, x, y, text, faulted });
            break;
        }
        case "sweep":
            sweep(engine, request.id, request.tank);
            break;
        case "colors":
            postMessage({ type: "colors", colors: engine.bandColors() });
            break;
    }
}
