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
//   {type: "lines", id, tank, potentials, levels, equipotentials, fieldLines}
//                                          -> {type: "lines", id, lines, csv, fault}
//   {type: "colors"}                        -> {type: "colors", colors}: the bands' CSS colours
// Anything that fails otherwise answers {type: "failed", id, message}.
importScripts("engine.js");

// How often a sweep hands its new columns to the page, in milliseconds.
const COLUMNS_EVERY = 50;

let engineReady;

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
        answer(await engineReady, request);
    } catch (error) {
        postMessage({ type: "failed", id: request.id, message: String(error) });
    }
};

function answer(engine, request) {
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
            const { lines, csv, fault } = engine.traceLines(request.tank, request.potentials, request);
            postMessage({ type: "lines", id: request.id, lines, csv, fault },
                        lines.map((line) => line.points.buffer));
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
