// Draws the core's figure description (its JSON, lab/figurejson.h) as SVG. Every place,
// size, colour and text comes from the description; this only turns its items into
// elements, in their order, as quavelin-map's renderer draws the same description.
const SVG = "http://www.w3.org/2000/svg";
export const FIGURE_FONT_FILE = "DejaVuSans.ttf";

function svgElement(name, attributes) {
    const element = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) {
        if (value !== null && value !== undefined) element.setAttribute(key, String(value));
    }
    return element;
}

function paint(shape) {
    return {
        fill: shape.fill ?? "none",
        stroke: shape.stroke ?? "none",
        "stroke-width": shape.stroke ? shape.strokeWidth : null,
    };
}

const ANCHOR_SHARE = { start: 0, middle: 0.5, end: 1 };

function itemElement(item) {
    if (item.path) {
        const { path } = item;
        return svgElement(path.closed ? "polygon" : "polyline", {
            "data-part": item.part,
            points: path.points.map(([x, y]) => `${x},${y}`).join(" "),
            ...paint(path),
            "stroke-linejoin": "round",
            "stroke-linecap": "round",
        });
    }
    if (item.circle) {
        const { circle } = item;
        return svgElement("circle", {
            "data-part": item.part,
            cx: circle.centre[0],
            cy: circle.centre[1],
            r: circle.radius,
            ...paint(circle),
        });
    }
    // The text's start where the font's widths placed it, so that no renderer's anchoring
    // or kerning moves it.
    const { text } = item;
    const element = svgElement("text", {
        "data-part": item.part,
        x: text.at[0] - text.width * ANCHOR_SHARE[text.anchor],
        y: text.at[1],
        "font-family": "DejaVu Sans",
        "font-size": text.size,
        "font-kerning": "none",
        fill: text.color,
    });
    element.textContent = text.text;
    return element;
}

// The items of the given parts (all when none are given), in drawing order.
export function figureItems(figure, parts = null) {
    return figure.items.filter((item) => !parts || parts.includes(item.part)).map(itemElement);
}

// The band map as a PNG data URL, one pixel per grid point.
export function bandImageUrl(bands) {
    const rgb = Uint8Array.from(atob(bands.rgb), (c) => c.charCodeAt(0));
    const canvas = document.createElement("canvas");
    canvas.width = bands.columns;
    canvas.height = bands.rows;
    const context = canvas.getContext("2d");
    const image = context.createImageData(bands.columns, bands.rows);
    for (let pixel = 0; pixel < bands.columns * bands.rows; pixel++) {
        image.data.set(rgb.subarray(pixel * 3, pixel * 3 + 3), pixel * 4);
        image.data[pixel * 4 + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    return canvas.toDataURL("image/png");
}

function base64(bytes) {
    let text = "";
    for (let at = 0; at < bytes.length; at += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    }
    return btoa(text);
}

let fontDataUrl = null;

// The figure's font as a data URL, fetched once from the site.
export async function figureFontUrl() {
    if (!fontDataUrl) {
        const response = await fetch(FIGURE_FONT_FILE);
        if (!response.ok) throw new Error(`${FIGURE_FONT_FILE}: ${response.status}`);
        fontDataUrl = `data:font/ttf;base64,${base64(new Uint8Array(await response.arrayBuffer()))}`;
    }
    return fontDataUrl;
}

// The whole figure as an SVG document's text, its font embedded so that the labels keep
// the widths that placed them on any machine.
export async function figureSvgText(figure) {
    const svg = svgElement("svg", {
        xmlns: SVG,
        width: figure.width,
        height: figure.height,
        viewBox: `0 0 ${figure.width} ${figure.height}`,
    });
    const style = svgElement("style", {});
    style.textContent = `@font-face { font-family: "DejaVu Sans"; src: url(${await figureFontUrl()}) format("truetype"); }`;
    const { bands } = figure;
    svg.append(
        style,
        svgElement("image", {
            "data-part": "bands",
            href: bandImageUrl(bands),
            x: bands.x,
            y: bands.y,
            width: bands.width,
            height: bands.height,
            preserveAspectRatio: "none",
            style: "image-rendering: pixelated; image-rendering: crisp-edges",
        }),
        ...figureItems(figure),
    );
    return new XMLSerializer().serializeToString(svg);
}

// The figure as a PNG picture, `scale` pixels a unit, drawn once its font has loaded.
export async function figurePngBlob(figure, scale) {
    const text = await figureSvgText(figure);
    await document.fonts.load(`10px "DejaVu Sans"`);
    const url = URL.createObjectURL(new Blob([text], { type: "image/svg+xml" }));
    try {
        const image = new Image();
        image.src = url;
        await image.decode();
        const canvas = document.createElement("canvas");
        canvas.width = Math.round(figure.width * scale);
        canvas.height = Math.round(figure.height * scale);
        const context = canvas.getContext("2d");
        context.fillStyle = "#fff";
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.drawImage(image, 0, 0, canvas.width, canvas.height);
        return await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
    } finally {
        URL.revokeObjectURL(url);
    }
}
