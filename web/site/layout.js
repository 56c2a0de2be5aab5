// The tank of electrodes: the preset chosen, the editor over the map (an SVG of the
// layout's electrodes and insulators to select, drag, resize and type), its walls, and the
// layout's JSON in the address and in files. The engine reads and solves the JSON; this
// module only edits it, every position snapped to a whole pixel.
import { download } from "./downloads.js";
import { field } from "./fields.js";
import { layoutProblem, numberText, words } from "./words.js";

const SIDES = ["top", "right", "bottom", "left"];
const SVG = "http://www.w3.org/2000/svg";
// The most an address may hold with its layout.
const ADDRESS_LIMIT = 8192;

const editor = document.getElementById("layout");
const mapCanvas = document.getElementById("map");
const problemText = document.getElementById("layout-problem");
const shareText = document.getElementById("layout-share");
const platesFieldsets = [...document.querySelectorAll("fieldset.plates, fieldset.sides, fieldset.scale, fieldset.series")];
const electrodesFieldset = document.querySelector("fieldset.electrodes");

let presets = [];       // [{name, layout}], as quavelin-map --preset prints them
let layout = null;      // the layout edited, as its JSON holds it
let layoutName = "";    // the figure's caption's name: the preset's or the file's
let selected = null;    // {list: "electrodes" or "insulators", index}
let solvedVolts = [];   // each electrode's volts in the last solution, for the names
let hooks;              // {onChange({dragging}), onKindChanged()}
let drag = null;        // {pointerId, start: {x, y}, original, apply(original, dx, dy)}
let addressProblem = "";  // the address's layout that did not read
let writtenText = "";   // the layout's JSON as the engine last wrote it
let readVolts;          // the engine's reading of a typed voltage: text -> {volts} or {problem}
let readSide;           // and of a tank's side: text -> {value} or {problem}
let unitTaken = null;   // the tray's unit that the measurements' scale last took, as JSON
const voltsReads = {};  // the newest reading asked, by field id
let shapesTaken = 0;    // counts the removals and layouts taken, which renumber the shapes

export const isElectrodes = () => field("kind-electrodes").checked;

const round = Math.round;
const clone = (value) => structuredClone(value);
const itemOf = (which) => layout[which.list][which.index];
const sameItem = (a, b) => Boolean(a && b && a.list === b.list && a.index === b.index);

// Every shape in the order drawn, and the keys step through: the insulators, then the
// electrodes.
function allItems() {
    const items = [];
    for (const list of ["insulators", "electrodes"]) {
        (layout[list] ?? []).forEach((_, index) => items.push({ list, index }));
    }
    return items;
}

// The one shape that Tab stops at: the selected one, else the first.
const rovingItem = () => selected ?? allItems()[0] ?? null;

// The request that reads and solves the layout edited: while a drag goes on, to a
// preview's accuracy, whose map does not differ visibly, in about half the time; the full
// solve follows from it when the drag ends.
export function layoutRequest() {
    return { type: "readLayout", text: JSON.stringify(layout), name: layoutName, preview: drag !== null };
}

// The grid points of the layout's tank, [columns, rows], as its map has them.
export const layoutGridSize = () => [layout.tank[0] + 1, layout.tank[1] + 1];

// The engine's reading of the layout: its problem beside the drawing (the last good map
// stays), or the solved electrodes' volts.
export function showLayoutReading(reply) {
    // An empty tray is no mistake: it says what to do next.
    const empty = reply.problem?.kind === "nothingFixesPotential" && !layout.electrodes?.length;
    problemText.className = empty ? "hint" : "problem";
    problemText.textContent = empty ? words.layout.emptyTray : reply.problem ? layoutProblem(reply.problem) : addressProblem;
    if (reply.tank) {
        takeUnit(reply.tank.unit);
        solvedVolts = reply.tank.electrodeVolts;
        writtenText = reply.tank.layout;
        field("download-layout").dataset.layout = writtenText;
        drawLayout();
    }
}

// The measurements' scale takes the tray's unit when it changes, or when the first layout
// read names one: a scale typed for a tray that names none stays.
function takeUnit(unit) {
    const text = JSON.stringify(unit);
    const changedUnit = unitTaken === null ? unit.name !== "px" || unit.pixels !== 1 : text !== unitTaken;
    unitTaken = text;
    if (!changedUnit) return;
    field("scale").value = numberText(unit.pixels);
    field("scale").dispatchEvent(new Event("input"));
}

// The layout's JSON as quavelin-map --print-layout writes it, once the engine has read it.
const layoutText = () => writtenText || `${JSON.stringify(layout)}\n`;

// --- The drawing -----------------------------------------------------------------------

function element(name, attributes) {
    const made = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
    return made;
}

// The bar's rectangle: its segment's ends moved half its width to either side.
function barCorners({ from, to, width }) {
    const length = Math.hypot(to[0] - from[0], to[1] - from[1]);
    const [nx, ny] = length > 0 ? [-(to[1] - from[1]) / length, (to[0] - from[0]) / length] : [1, 0];
    const half = width / 2;
    return [
        [from[0] + nx * half, from[1] + ny * half], [to[0] + nx * half, to[1] + ny * half],
        [to[0] - nx * half, to[1] - ny * half], [from[0] - nx * half, from[1] - ny * half],
    ];
}

const circlePath = ([x, y], r) => `M${x - r},${y}a${r},${r} 0 1,0 ${2 * r},0a${r},${r} 0 1,0 ${-2 * r},0`;

function shapeOutline(item) {
    switch (item.shape) {
        case "bar":
            return `M${barCorners(item).map((corner) => corner.join(",")).join("L")}Z`;
        case "ring":
            return circlePath(item.centre, item.outer) + circlePath(item.centre, item.inner);
        case "rectangle": {
            const [x0, x1] = [Math.min(item.from[0], item.to[0]), Math.max(item.from[0], item.to[0])];
            const [y0, y1] = [Math.min(item.from[1], item.to[1]), Math.max(item.from[1], item.to[1])];
            return `M${x0},${y0}H${x1}V${y1}H${x0}Z`;
        }
        default:
            return circlePath(item.centre, item.radius ?? 1);
    }
}

function voltsName(index) {
    const volts = layout.electrodes[index].volts;
    if (volts !== "floating") return `${numberText(volts)} V`;
    const solved = solvedVolts[index];
    return Number.isFinite(solved) ? `${words.layout.floating} ${numberText(solved)} V` : words.layout.floating;
}

const place = (point) => point.map(numberText);

// "disco 2, 100 V, centro 75; 40".
function accessibleName(list, index) {
    const item = layout[list][index];
    const table = words.layout;
    const where = item.centre ? table.centre(...place(item.centre)) : table.segment(place(item.from), place(item.to));
    if (list === "insulators") return `${table.insulatorName} ${index + 1}, ${table.shapes[item.shape]}, ${where}`;
    return table.name(table.shapes[item.shape], index + 1, voltsName(index), where);
}

// How far, in CSS pixels, a handle sits outside the edge it changes, so that the shape's
// own body is free to be dragged.
const HANDLE_OFFSET = 24;

// CSS pixels of the editor per tank pixel.
const pixelsPerUnit = () => (editor.clientWidth || layout.tank[0] + 1) / (layout.tank[0] + 1);

const unitVector = ([x, y]) => {
    const length = Math.hypot(x, y);
    return length > 0 ? [x / length, y / length] : [0, 1];
};

// The handles that resize the selected shape: each where it is drawn, a little outside the
// edge it moves, and what a drag of it by (dx, dy) tank pixels makes of the shape as it was.
function handlesOf(item) {
    const off = HANDLE_OFFSET / pixelsPerUnit();
    const shiftedEnd = (key, direction) => ({
        at: [item[key][0] + direction[0] * off, item[key][1] + direction[1] * off],
        apply: (shape, original, dx, dy) => {
            shape[key] = [round(original[key][0] + dx), round(original[key][1] + dy)];
        },
    });
    const radius = (key, outward) => ({
        at: [item.centre[0] + item[key] + outward * off, item.centre[1]],
        apply: (shape, original, dx) => {
            const grown = Math.max(1, round(original[key] + dx));
            if (key === "inner") shape.inner = Math.min(grown, shape.outer - 1);
            else if (key === "outer") shape.outer = Math.max(grown, shape.inner + 1);
            else shape[key] = grown;
        },
    });
    switch (item.shape) {
        case "bar": {
            const along = unitVector([item.to[0] - item.from[0], item.to[1] - item.from[1]]);
            const normal = [-along[1], along[0]];
            const middle = [(item.from[0] + item.to[0]) / 2, (item.from[1] + item.to[1]) / 2];
            const out = item.width / 2 + off;
            const width = {
                at: [middle[0] + normal[0] * out, middle[1] + normal[1] * out],
                apply: (shape, original, dx, dy) => {
                    shape.width = Math.max(1, round(original.width + 2 * (dx * normal[0] + dy * normal[1])));
                },
            };
            return [shiftedEnd("from", [-along[0], -along[1]]), shiftedEnd("to", along), width];
        }
        case "ring":
            return [radius("inner", item.inner > 2 * off ? -1 : 0), radius("outer", 1)];
        case "rectangle": {
            const outward = (key, other) => unitVector(
                [Math.sign(item[key][0] - item[other][0]) || 1, Math.sign(item[key][1] - item[other][1]) || 1]);
            return [shiftedEnd("from", outward("from", "to")), shiftedEnd("to", outward("to", "from"))];
        }
        default:
            return item.radius === undefined && item.shape === "point" ? [] : [radius("radius", 1)];
    }
}

const listOf = (list) => layout[list] ?? [];

// What the editor draws, bottom to top: each shape's wide unseen outline that makes a thin
// shape easy to take, the selected one's handles, and the shapes; each with its attributes
// and what a press on it starts. A handle lies above the outlines and below the shapes, so
// that neither a shape's body nor a handle is hidden by another's reach.
function drawnItems() {
    const shapes = [];
    const halos = [];
    const handles = [];
    for (const list of ["insulators", "electrodes"]) {
        listOf(list).forEach((item, index) => {
            const which = { list, index };
            const isSelected = sameItem(selected, which);
            const floating = list === "electrodes" && item.volts === "floating";
            const outline = shapeOutline(item);
            halos.push({ which, halo: true, outline, attributes: {} });
            shapes.push({
                which,
                outline,
                attributes: {
                    class: `${list === "electrodes" ? "electrode" : "insulator"}` +
                        `${floating ? " floating" : ""}${isSelected ? " selected" : ""}`,
                    "aria-pressed": String(isSelected),
                    "aria-label": accessibleName(list, index),
                    tabindex: sameItem(rovingItem(), which) ? "0" : "-1",
                },
            });
            if (!isSelected) return;
            for (const handle of handlesOf(item)) {
                handles.push({ which, handle, attributes: { transform: `translate(${handle.at[0]} ${handle.at[1]})` } });
            }
        });
    }
    return [...halos, ...handles, ...shapes];
}

function setAttributes(target, attributes) {
    for (const [key, value] of Object.entries(attributes)) target.setAttribute(key, value);
}

// A press that starts a drag keeps the touch from scrolling the page, and the mouse from
// moving the focus that the drag gave its shape.
function onPress(target, start) {
    target.addEventListener("pointerdown", start);
    target.addEventListener("touchstart", (event) => event.preventDefault(), { passive: false });
    target.addEventListener("mousedown", (event) => event.preventDefault());
}

function createdItem({ which, handle, halo }) {
    if (handle) {
        const mark = element("g", { class: "handle", "aria-hidden": "true" });
        mark.append(element("circle", { class: "reach" }), element("circle", { class: "dot" }));
        onPress(mark, (event) => startDrag(event, which, mark.handle));
        mark.addEventListener("pointermove", probeBeneath);
        return mark;
    }
    if (halo) {
        const reach = element("path", { class: "grab", "fill-rule": "evenodd", "aria-hidden": "true" });
        onPress(reach, (event) => startDrag(event, which, null));
        reach.addEventListener("pointermove", probeBeneath);
        return reach;
    }
    const group = element("g", { role: "button" });
    group.dataset[which.list === "electrodes" ? "electrode" : "insulator"] = String(which.index);
    group.append(element("path", { class: "shape", "fill-rule": "evenodd" }));
    onPress(group, (event) => startDrag(event, which, null));
    group.addEventListener("keydown", (event) => onShapeKey(event, which));
    group.addEventListener("pointermove", probeBeneath);
    return group;
}

const shapeElement = (which) => editor.querySelector(
    which.list === "electrodes" ? `[data-electrode="${which.index}"]` : `[data-insulator="${which.index}"]`);

// Draws the layout over the map. The same shapes and handles as last time are changed in
// place, so that a drag or the keys keep the element they act on.
export function drawLayout() {
    if (!layout || !isElectrodes()) {
        editor.replaceChildren();
        editor.dataset.drawn = "";
        return;
    }
    editor.setAttribute("viewBox", `-0.5 -0.5 ${layout.tank[0] + 1} ${layout.tank[1] + 1}`);
    editor.style.setProperty("--unit", String(1 / pixelsPerUnit()));
    const items = drawnItems();
    const kind = (item) => (item.handle ? "h" : `${item.halo ? "o" : ""}${item.which.list}${item.which.index}`);
    const kinds = items.map(kind).join();
    let refocus = null;
    if (kinds !== editor.dataset.drawn) {
        const focused = document.activeElement;
        refocus = editor.contains(focused) && focused.dataset ? { ...focused.dataset } : null;
        editor.replaceChildren(...items.map(createdItem));
        editor.dataset.drawn = kinds;
    }
    [...editor.children].forEach((target, index) => {
        const item = items[index];
        setAttributes(target, item.attributes);
        if (item.handle) {
            target.handle = item.handle;
        } else if (item.halo) {
            target.setAttribute("d", item.outline);
        } else {
            target.firstChild.setAttribute("d", item.outline);
        }
    });
    // Once drawn whole: the focus moved to a shape may draw the layout again.
    if (refocus) {
        const again = refocus.electrode !== undefined
            ? shapeElement({ list: "electrodes", index: Number(refocus.electrode) })
            : shapeElement({ list: "insulators", index: Number(refocus.insulator) });
        (again ?? editor.querySelector("[tabindex='0']"))?.focus({ preventScroll: true });
    }
}

// The editor lies over the map's pixels, as the lines do.
export function fitLayout(width, height) {
    editor.style.width = width;
    editor.style.height = height;
    drawLayout();
}

// --- Editing ---------------------------------------------------------------------------

function changed(dragging = false, edited = true) {
    if (edited) showPresetEdited();
    writtenText = "";
    delete field("download-layout").dataset.layout;
    drawLayout();
    hooks.onChange({ dragging });
}

function select(which) {
    const same = sameItem(which, selected);
    selected = which;
    showSelected();
    if (!same) drawLayout();
}

// The inspector's fields of a shape, by id: the layout's key and, for a point, its
// coordinate's place.
const SHAPE_FIELDS = {
    "shape-centre-x": ["centre", 0], "shape-centre-y": ["centre", 1], "shape-radius": ["radius"],
    "shape-inner": ["inner"], "shape-outer": ["outer"], "shape-from-x": ["from", 0],
    "shape-from-y": ["from", 1], "shape-to-x": ["to", 0], "shape-to-y": ["to", 1], "shape-width": ["width"],
};

// A shape's value for a field, or undefined where it has none (a point's radius is 1 px
// unless it says).
function shapeValue(item, [key, place]) {
    const value = item[key] ?? (key === "radius" && item.shape === "point" ? 1 : undefined);
    return place === undefined || value === undefined ? value : value[place];
}

function showSelected() {
    const item = selected?.list === "electrodes" ? itemOf(selected) : null;
    const volts = field("electrode-volts");
    const floating = field("electrode-floating");
    volts.disabled = !item || item.volts === "floating";
    floating.disabled = !item;
    floating.checked = item?.volts === "floating";
    if (document.activeElement !== volts) volts.value = item && item.volts !== "floating" ? numberText(item.volts) : "";
    field("delete-electrode").disabled = !selected;
    document.getElementById("electrode-volts-problem").textContent = "";
    const shape = selected ? itemOf(selected) : null;
    for (const [id, key] of Object.entries(SHAPE_FIELDS)) {
        const value = shape ? shapeValue(shape, key) : undefined;
        const input = field(id);
        input.closest(".field").hidden = value === undefined;
        if (document.activeElement !== input) {
            input.value = value === undefined ? "" : numberText(value);
            document.getElementById(`${id}-problem`).textContent = "";
        }
    }
    document.getElementById("selected-shape").textContent = selected
        ? accessibleName(selected.list, selected.index) : words.layout.noneSelected;
}

function moved(item, dx, dy) {
    const shift = (point) => [round(point[0] + dx), round(point[1] + dy)];
    const next = clone(item);
    for (const key of ["centre", "from", "to"]) if (next[key]) next[key] = shift(next[key]);
    return next;
}

const GROWN = { radius: 1, inner: 1, outer: 1, width: 1 };

function resized(item, step) {
    const next = clone(item);
    if (next.shape === "point" && next.radius === undefined) next.radius = 1;
    for (const key of Object.keys(GROWN)) {
        if (next[key] !== undefined) next[key] = Math.max(1, round(next[key] + step));
    }
    if (next.shape === "ring" && next.inner >= next.outer) next.outer = next.inner + 1;
    if (next.shape === "rectangle") next.to = [round(next.to[0] + step), round(next.to[1] + step)];
    return next;
}

// The probe follows the pointer over the shapes too, and through a drag.
function probeBeneath(event) {
    mapCanvas.dispatchEvent(new PointerEvent("pointermove", { clientX: event.clientX, clientY: event.clientY }));
}

function tankPoint(event) {
    const box = editor.getBoundingClientRect();
    return {
        x: ((event.clientX - box.left) / box.width) * (layout.tank[0] + 1) - 0.5,
        y: ((event.clientY - box.top) / box.height) * (layout.tank[1] + 1) - 0.5,
    };
}

function startDrag(event, which, handle) {
    event.preventDefault();
    event.stopPropagation();
    select(which);
    shapeElement(which)?.focus({ preventScroll: true });
    const start = tankPoint(event);
    drag = {
        pointerId: event.pointerId, which, start, original: clone(itemOf(which)), handle, last: "",
    };
}

function onDragMove(event) {
    if (!drag || event.pointerId !== drag.pointerId) return;
    probeBeneath(event);
    const at = tankPoint(event);
    let next;
    if (drag.handle) {
        next = clone(drag.original);
        drag.handle.apply(next, drag.original, at.x - drag.start.x, at.y - drag.start.y);
    } else {
        next = moved(drag.original, round(at.x - drag.start.x), round(at.y - drag.start.y));
    }
    const key = JSON.stringify(next);
    if (key === drag.last) return;
    drag.last = key;
    layout[drag.which.list][drag.which.index] = next;
    changed(true);
}

function endDrag(event) {
    if (!drag || event.pointerId !== drag.pointerId) return;
    drag = null;
    hooks.onChange({ dragging: false });
}

const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
// The keys that take the focus and the selection to another shape, as a toolbar's arrows
// would: the arrows themselves move the shape.
const STEPS = { PageDown: 1, PageUp: -1, Home: -Infinity, End: Infinity };

function focusItem(which) {
    select(which);
    shapeElement(which)?.focus({ preventScroll: true });
}

// The arrow keys move the shape with the focus, by ten pixels with Shift; "+" and "−" resize
// it; Delete removes it; Enter and Space select it; Page Down and Page Up, Home and End take
// the next, the previous, the first and the last shape.
function onShapeKey(event, which) {
    const step = ARROWS[event.key];
    let next = null;
    if (step) {
        const stride = event.shiftKey ? 10 : 1;
        next = moved(itemOf(which), step[0] * stride, step[1] * stride);
    } else if (["+", "="].includes(event.key)) {
        next = resized(itemOf(which), 1);
    } else if (["-", "−"].includes(event.key)) {
        next = resized(itemOf(which), -1);
    } else if (["Delete", "Backspace"].includes(event.key)) {
        event.preventDefault();
        remove(which);
        return;
    } else if (["Enter", " "].includes(event.key)) {
        event.preventDefault();
        select(which);
        return;
    } else if (event.key in STEPS) {
        event.preventDefault();
        const items = allItems();
        const at = items.findIndex((item) => sameItem(item, which));
        const to = Math.min(items.length - 1, Math.max(0, at + STEPS[event.key]));
        focusItem(items[to]);
        return;
    } else {
        return;
    }
    event.preventDefault();
    selected = which;
    layout[which.list][which.index] = next;
    showSelected();
    changed();
}

function remove(which) {
    if (!which) return;
    ++shapesTaken;
    layout[which.list].splice(which.index, 1);
    selected = null;
    showSelected();
    changed();
}

const removeSelected = () => remove(selected);

// A shape's bounding box, [left, top, right, bottom] in tank pixels.
function boundsOf(item) {
    if (item.centre) {
        const reach = item.outer ?? item.radius ?? 1;
        return [item.centre[0] - reach, item.centre[1] - reach, item.centre[0] + reach, item.centre[1] + reach];
    }
    const half = (item.width ?? 0) / 2;
    return [Math.min(item.from[0], item.to[0]) - half, Math.min(item.from[1], item.to[1]) - half,
            Math.max(item.from[0], item.to[0]) + half, Math.max(item.from[1], item.to[1]) + half];
}

const boxGap = (a, b) => Math.hypot(Math.max(0, a[0] - b[2], b[0] - a[2]), Math.max(0, a[1] - b[3], b[1] - a[3]));

// The plate walls, each as its box just outside the tank with its voltage.
function plates() {
    const [length, height] = layout.tank;
    const boxes = { top: [0, -1, length, 0], right: [length, 0, length + 1, height],
                    bottom: [0, height, length, height + 1], left: [-1, 0, 0, height] };
    return SIDES.filter((side) => layout.walls[side] !== "insulating")
        .map((side) => ({ box: boxes[side], volts: layout.walls[side] }));
}

// A new shape of a tenth of the tank's shorter side, at the place of a coarse grid where
// it lies farthest from every shape and wall, the tank's middle first among equals; an
// electrode at the supply's other voltage than the nearest conductor's: the lowest and
// highest fixed voltage of the tray, or 0 and 10 V while it holds fewer than two.
function added(shape, isElectrode) {
    const [length, height] = layout.tank;
    const size = Math.max(2, round(Math.min(length, height) / 10));
    const at = (centre) => {
        switch (shape) {
            case "bar":
                return { shape, from: [centre[0], centre[1] - size], to: [centre[0], centre[1] + size], width: 4 };
            case "ring":
                return { shape, centre, inner: size, outer: size + 4 };
            case "point":
                return { shape, centre };
            case "rectangle":
                return { shape, from: [centre[0] - size, centre[1] - size], to: [centre[0] + size, centre[1] + size] };
            default:
                return { shape, centre, radius: size };
        }
    };
    const others = allItems().map((which) => ({ box: boundsOf(itemOf(which)), volts: itemOf(which).volts }));
    const conductors = [...plates(), ...others.filter(({ volts }) => typeof volts === "number")];
    const walls = (box) => Math.min(box[0], box[1], length - box[2], height - box[3]);
    let best = null;
    const steps = 12;
    for (let i = 1; i < steps; ++i) {
        for (let j = 1; j < steps; ++j) {
            const centre = [round((length * i) / steps), round((height * j) / steps)];
            const box = boundsOf(at(centre));
            const clearance = Math.min(walls(box), ...others.map((other) => boxGap(box, other.box)));
            const fromMiddle = Math.hypot(centre[0] - length / 2, centre[1] - height / 2);
            if (!best || clearance > best.clearance || (clearance === best.clearance && fromMiddle < best.fromMiddle)) {
                best = { centre, box, clearance, fromMiddle };
            }
        }
    }
    const made = at(best.centre);
    if (!isElectrode) return made;
    const fixed = [...new Set(conductors.map(({ volts }) => volts))];
    if (fixed.length < 2) fixed.push(fixed[0] === undefined ? 10 : fixed[0] === 0 ? 10 : 0, 0);
    const [lowest, highest] = [Math.min(...fixed), Math.max(...fixed)];
    const nearest = conductors.reduce((near, conductor) => {
        const gap = boxGap(best.box, conductor.box);
        return !near || gap < near.gap ? { gap, volts: conductor.volts } : near;
    }, null);
    made.volts = nearest && nearest.volts === highest ? lowest : highest;
    return made;
}

// The insulators among the shapes to add, and the shape each is in the layout.
const INSULATING = { rectangle: "rectangle", "insulating-disc": "disc", "insulating-ring": "ring" };

function add(shape) {
    const list = shape in INSULATING ? "insulators" : "electrodes";
    const made = added(INSULATING[shape] ?? shape, list === "electrodes");
    layout[list] = layout[list] ?? [];
    layout[list].push(made);
    selected = { list, index: layout[list].length - 1 };
    showSelected();
    changed();
}

// The number typed into the field `id`, read by the engine (`read`, a tank's side, or
// any number as a voltage is) and its problem named beside it: null while it is wrong,
// undefined when a newer text came meanwhile.
async function fieldNumber(id, read = readVolts) {
    const ticket = (voltsReads[id] ?? 0) + 1;
    voltsReads[id] = ticket;
    const reading = await read(field(id).value);
    if (voltsReads[id] !== ticket) return undefined;
    const { problem } = reading;
    document.getElementById(`${id}-problem`).textContent = problem ? words.problems[problem.kind](problem) : "";
    if (problem) field(id).setAttribute("aria-invalid", "true");
    else field(id).removeAttribute("aria-invalid");
    return problem ? null : reading.volts ?? reading.value;
}

const fieldVolts = (id) => fieldNumber(id);

// Whether `which`, noted when `taken` was shapesTaken, still names the same shape: a value
// typed for a shape goes to it even when another was selected or added meanwhile.
const stillThere = (which, taken) => taken === shapesTaken && which.index < listOf(which.list).length;

// A position or size typed into the inspector: the shape selected as it was typed takes it.
async function onShapeFieldTyped(id) {
    const which = selected;
    const taken = shapesTaken;
    if (!which) return;
    const value = await fieldNumber(id);
    if (value === null || value === undefined || !stillThere(which, taken)) return;
    const [key, place] = SHAPE_FIELDS[id];
    const next = clone(itemOf(which));
    if (place === undefined) next[key] = value;
    else next[key][place] = value;
    layout[which.list][which.index] = next;
    changed();
}

// The tank's sides and unit from the layout, and back.
function showTank() {
    for (const [id, value] of [["tank-length", layout.tank[0]], ["tank-height", layout.tank[1]]]) {
        field(id).value = String(value);
        document.getElementById(`${id}-problem`).textContent = "";
    }
    field("unit-name").value = layout.unit?.name ?? "";
    field("unit-pixels").value = numberText(layout.unit?.pixels ?? 1);
    document.getElementById("unit-pixels-problem").textContent = "";
}

async function onTankSideTyped(id, place) {
    const side = await fieldNumber(id, readSide);
    if (side === null || side === undefined) return;
    layout.tank[place] = side;
    changed();
}

// The unit: none while its name is empty, the tank's own pixels.
async function onUnitTyped() {
    const pixels = await fieldNumber("unit-pixels");
    if (pixels === null || pixels === undefined) return;
    const name = field("unit-name").value.trim();
    if (name) layout.unit = { name, pixels };
    else delete layout.unit;
    changed();
}

async function onVoltsTyped() {
    const which = selected;
    const taken = shapesTaken;
    if (which?.list !== "electrodes") return;
    const volts = await fieldVolts("electrode-volts");
    if (volts === null || volts === undefined || !stillThere(which, taken)) return;
    itemOf(which).volts = volts;
    changed();
}

async function onFloatingChosen() {
    const which = selected;
    if (which?.list !== "electrodes") return;
    const item = itemOf(which);
    if (field("electrode-floating").checked) {
        item.volts = "floating";
    } else {
        const volts = await fieldVolts("electrode-volts");
        if (!sameItem(which, selected)) return;
        item.volts = volts ?? 0;
    }
    showSelected();
    changed();
}

// The walls' fields from the layout, and back.
function showWalls() {
    for (const side of SIDES) {
        const wall = layout.walls[side];
        const plate = wall !== "insulating";
        field(`wall-${side}`).value = plate ? "plate" : "insulating";
        field(`wall-${side}-volts`).disabled = !plate;
        if (plate) field(`wall-${side}-volts`).value = numberText(wall);
        document.getElementById(`wall-${side}-volts-problem`).textContent = "";
    }
}

async function onWallChanged(side) {
    const plate = field(`wall-${side}`).value === "plate";
    const input = field(`wall-${side}-volts`);
    input.disabled = !plate;
    if (plate && input.value.trim() === "") input.value = "0";
    let volts = "insulating";
    if (plate) {
        volts = await fieldVolts(`wall-${side}-volts`);
        if (volts === null || volts === undefined) return;
    } else {
        const id = `wall-${side}-volts`;
        voltsReads[id] = (voltsReads[id] ?? 0) + 1;
        document.getElementById(`wall-${side}-volts-problem`).textContent = "";
    }
    layout.walls[side] = volts;
    changed();
}

// --- Presets, files and the address ----------------------------------------------------

// The preset select says "edited" once the layout is no preset's as it was chosen.
function showPresetEdited() {
    const select = field("preset");
    let edited = select.querySelector("option[value='']");
    if (!edited) {
        edited = new Option(words.layout.editedPreset, "");
        edited.disabled = true;
        select.append(edited);
    }
    select.value = "";
}

function usePreset(name) {
    const preset = presets.find((each) => each.name === name) ?? presets[0];
    field("preset").value = preset.name;
    useLayout(JSON.parse(preset.layout), preset.name);
}

function useLayout(json, name) {
    ++shapesTaken;
    layout = json;
    layoutName = name;
    selected = null;
    solvedVolts = [];
    showWalls();
    showTank();
    showSelected();
}

// The preset select's labels in the reader's language, and the drawing's names.
export function wordLayoutAgain() {
    for (const option of field("preset").options) {
        option.textContent = option.value ? words.layout.presets[option.value] ?? option.value : words.layout.editedPreset;
    }
    showSubtitle();
    if (layout) {
        showSelected();
        showWalls();
        showTank();
        drawLayout();
    }
}

const toBase64Url = (bytes) =>
    btoa(String.fromCharCode(...bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");

function fromBase64Url(text) {
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

async function streamed(bytes, transform) {
    const stream = new Blob([bytes]).stream().pipeThrough(transform);
    return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The layout compressed for the address's `layout` parameter (raw deflate, base64url).
export async function layoutAddressValue() {
    const bytes = new TextEncoder().encode(JSON.stringify(layout));
    return toBase64Url(await streamed(bytes, new CompressionStream("deflate-raw")));
}

// The address with the layout, or without it when it would pass 8 KB, saying so.
export async function saveLayoutToAddress(parameters) {
    parameters.set("kind", "electrodes");
    parameters.set("layout", await layoutAddressValue());
    if (layoutName) parameters.set("name", layoutName);
    const address = `${location.pathname}?${parameters}`;
    const fits = new URL(address, location.href).href.length <= ADDRESS_LIMIT;
    shareText.textContent = fits ? "" : words.layout.tooLong;
    if (!fits) parameters.delete("layout");
    return parameters;
}

// The layout of the address, as its text, or null; a layout that is no compressed text
// is a syntax error as the engine would find it in its JSON.
async function addressLayoutText(value) {
    try {
        return new TextDecoder("utf-8", { fatal: true }).decode(
            await streamed(fromBase64Url(value), new DecompressionStream("deflate-raw")));
    } catch {
        return "";
    }
}

// --- Start ------------------------------------------------------------------------------

// The page's subtitle names the tank shown: the four plates, or a tray of electrodes.
function showSubtitle() {
    document.getElementById("subtitle").textContent =
        isElectrodes() ? words.layout.subtitle : words.page.subtitle;
}

export function showKind() {
    const electrodes = isElectrodes();
    document.getElementById("inspector").hidden = !electrodes;
    showSubtitle();
    for (const fieldset of platesFieldsets) fieldset.hidden = electrodes;
    electrodesFieldset.hidden = !electrodes;
    editor.toggleAttribute("hidden", !electrodes);
    document.querySelector(".tank").classList.toggle("electrodes", electrodes);
    if (!electrodes) problemText.textContent = "";
    drawLayout();
}

// The presets from the engine and the layout of the address, if any: `read(text)` is the
// engine's reading of a layout's JSON, not solved, {problem, layout}, and
// `readTypedVolts(text)` its reading of a voltage typed.
export async function initLayout(presetList, read, readTypedVolts, readTypedSide, layoutHooks) {
    hooks = layoutHooks;
    readVolts = readTypedVolts;
    readSide = readTypedSide;
    presets = presetList;
    const select = field("preset");
    select.replaceChildren(...presets.map(({ name }) => new Option(name, name)));
    wordLayoutAgain();
    usePreset("opposite-dipole");

    const parameters = new URLSearchParams(location.search);
    if (parameters.get("kind") === "electrodes") field("kind-electrodes").checked = true;
    if (parameters.has("layout")) {
        field("kind-electrodes").checked = true;
        const text = await addressLayoutText(parameters.get("layout"));
        const name = parameters.get("name") ?? words.layout.edited;
        const reading = await read(text);
        if (reading.problem) {
            addressProblem = words.layout.badAddress(layoutProblem(reading.problem));
        } else {
            useLayout(JSON.parse(text), name);
            const preset = presets.find((each) => each.name === name);
            if (preset && preset.layout === reading.layout) select.value = name;
            else showPresetEdited();
        }
    }
    select.addEventListener("change", () => {
        addressProblem = "";
        usePreset(select.value);
        changed(false, false);
    });
    for (const kind of ["kind-plates", "kind-electrodes"]) {
        field(kind).addEventListener("change", () => {
            showKind();
            hooks.onKindChanged();
        });
    }
    for (const [id, shape] of [["add-bar", "bar"], ["add-disc", "disc"], ["add-ring", "ring"],
                               ["add-point", "point"], ["add-insulator", "rectangle"],
                               ["add-insulating-disc", "insulating-disc"],
                               ["add-insulating-ring", "insulating-ring"]]) {
        field(id).addEventListener("click", () => add(shape));
    }
    for (const id of Object.keys(SHAPE_FIELDS)) field(id).addEventListener("input", () => onShapeFieldTyped(id));
    field("tank-length").addEventListener("input", () => onTankSideTyped("tank-length", 0));
    field("tank-height").addEventListener("input", () => onTankSideTyped("tank-height", 1));
    field("unit-name").addEventListener("input", onUnitTyped);
    field("unit-pixels").addEventListener("input", onUnitTyped);
    field("electrode-volts").addEventListener("input", onVoltsTyped);
    field("electrode-floating").addEventListener("change", onFloatingChosen);
    field("delete-electrode").addEventListener("click", removeSelected);
    for (const side of SIDES) {
        field(`wall-${side}`).addEventListener("change", () => onWallChanged(side));
        field(`wall-${side}-volts`).addEventListener("input", () => onWallChanged(side));
    }
    // A drag goes on wherever the pointer goes.
    window.addEventListener("pointermove", onDragMove);
    window.addEventListener("pointerup", endDrag);
    window.addEventListener("pointercancel", endDrag);
    field("layout-file").addEventListener("change", async () => {
        const file = field("layout-file").files[0];
        field("layout-file").value = "";
        if (!file) return;
        const text = await file.text();
        const reading = await read(text);
        if (reading.problem) {
            problemText.textContent = words.layout.badFile(file.name, layoutProblem(reading.problem));
            return;
        }
        addressProblem = "";
        useLayout(JSON.parse(reading.layout), file.name);
        changed();
    });
    field("download-layout").addEventListener("click", () => {
        download(`${words.files.layout}.json`, new Blob([layoutText()], { type: "application/json" }));
    });
    showKind();
}
