// The page's downloads: each button offers its file once what it holds is on screen.
import { figurePngBlob, figureSvgText } from "./figure.js";
import { words } from "./words.js";

// The figure's PNG, in pixels a unit of the figure (a tank pixel).
const FIGURE_PNG_SCALE = 4;

const mapCanvas = document.getElementById("map");
const linesLayer = document.getElementById("lines-layer");
const button = (id) => document.getElementById(id);

// What the files are made of: {linesCsv, figure, comparisonCsv}, each a function giving it
// or null while there is none.
let sources = null;

// Offers a file to save, as a link followed.
export function download(name, blob) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

export function updateDownloads() {
    if (!sources) return;
    const figureReady = sources.figure() !== null && linesLayer.dataset.state === "ready";
    button("download-map-png").disabled = mapCanvas.dataset.state !== "ready";
    button("download-lines-csv").disabled = !figureReady;
    button("download-figure-svg").disabled = !figureReady;
    button("download-figure-png").disabled = !figureReady;
    button("download-comparison-csv").disabled = sources.comparisonCsv() === null;
}

export function initDownloads(from) {
    sources = from;
    button("download-map-png").addEventListener("click", () => {
        mapCanvas.toBlob((blob) => download(`${words.files.map}.png`, blob), "image/png");
    });
    button("download-lines-csv").addEventListener("click", () => {
        download(`${words.files.lines}.csv`, new Blob([sources.linesCsv()], { type: "text/csv" }));
    });
    button("download-figure-svg").addEventListener("click", async () => {
        const text = await figureSvgText(sources.figure());
        download(`${words.files.figure}.svg`, new Blob([text], { type: "image/svg+xml" }));
    });
    button("download-figure-png").addEventListener("click", async () => {
        download(`${words.files.figure}.png`, await figurePngBlob(sources.figure(), FIGURE_PNG_SCALE));
    });
    button("download-comparison-csv").addEventListener("click", () => {
        download(`${words.files.comparison}.csv`, new Blob([sources.comparisonCsv()], { type: "text/csv" }));
    });
    updateDownloads();
}
