// The measurements table kept in the browser's IndexedDB, which holds a lab's 100,000 rows
// where local storage holds far fewer; a table that an older page kept in local storage is
// read once and moved. What is read is checked as any outside input.
const DATABASE = "quavelin";
const STORE = "tables";
const KEY = "measurements";
const OLD_STORAGE_KEY = "quavelin.measurements";
const DIALECTS = ["comma", "semicolon", "tab"];

let database = null;

function opened() {
    database ??= new Promise((resolve, reject) => {
        const request = indexedDB.open(DATABASE, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(STORE);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
    return database;
}

async function transact(mode, work) {
    const db = await opened();
    return new Promise((resolve, reject) => {
        const transaction = db.transaction(STORE, mode);
        const request = work(transaction.objectStore(STORE));
        transaction.oncomplete = () => resolve(request.result);
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error);
    });
}

// A row's note: the reader's problem {kind, ...} with its line, or text as older pages kept it.
function isNote(note) {
    return typeof note === "string" ||
        (note !== null && typeof note === "object" && !Array.isArray(note) && typeof note.kind === "string");
}

// A cell as an input holds it: text without line ends.
const isCell = (value) => typeof value === "string" && !/[\r\n]/.test(value);

// A row as an older page stored it, [x, y, measured, note] or {x, y, measured, note}: its
// cells and note, or null when it is not one.
function olderRow(row, cellKeys) {
    if (row === null || typeof row !== "object") return null;
    const list = Array.isArray(row);
    const keys = [...cellKeys, "note"];
    const values = keys.map((key, at) => (list ? row[at] : row[key]) ?? "");
    const valid = values.every((value, at) => (at === cellKeys.length ? isNote(value) : isCell(value)));
    if ((list && row.length > keys.length) || !valid) return null;
    return { cells: values.slice(0, cellKeys.length), note: values[cellKeys.length] };
}

function olderRows(saved, cellKeys) {
    const rows = saved.rows.map((row) => olderRow(row, cellKeys)).filter((row) => row !== null);
    return {
        cells: rows.flatMap((row) => row.cells),
        notes: rows.map((row) => row.note),
        dropped: rows.length < saved.rows.length,
    };
}

function isNotation(notation) {
    return notation !== null && typeof notation === "object" && DIALECTS.includes(notation.dialect) &&
        [",", "."].includes(notation.decimal);
}

// The rows of a table as this page stores it: every cell in one text, "\n" between them,
// and the notes apart as [row, note], a lab's 100,000 rows holding a few. Null where the
// cells do not make whole rows; the notes that are not a row's are dropped.
function storedRows(saved, cellKeys) {
    if (typeof saved.cells !== "string" || !Array.isArray(saved.notes)) return null;
    const cells = saved.cells === "" ? [] : saved.cells.split("\n");
    if (cells.length % cellKeys.length !== 0) return null;
    const notes = new Array(cells.length / cellKeys.length).fill("");
    const valid = saved.notes.filter((note) => Array.isArray(note) && note.length === 2 &&
        Number.isInteger(note[0]) && note[0] >= 0 && note[0] < notes.length && isNote(note[1]));
    for (const [row, note] of valid) notes[row] = note;
    return { cells, notes, dropped: valid.length < saved.notes.length };
}

// The table in a stored value: {cells, notes, notation, dropped}, the cells of each row in
// turn and a note per row, where dropped tells that some of it was not a row or a notation.
function checkedTable(saved, cellKeys) {
    const empty = { cells: [], notes: [], notation: null, dropped: false };
    if (saved === undefined || saved === null) return empty;
    if (typeof saved !== "object") return { ...empty, dropped: true };
    const rows = Array.isArray(saved.rows) ? olderRows(saved, cellKeys) : storedRows(saved, cellKeys);
    if (!rows) return { ...empty, dropped: true };
    const notation = isNotation(saved.fileNotation)
        ? { dialect: saved.fileNotation.dialect, decimal: saved.fileNotation.decimal }
        : null;
    return {
        cells: rows.cells,
        notes: rows.notes,
        notation,
        dropped: rows.dropped || (notation === null && saved.fileNotation != null),
    };
}

function oldStoredText() {
    try {
        return localStorage.getItem(OLD_STORAGE_KEY);
    } catch {
        return null;
    }
}

// The stored table, its rows with the given cells; an older page's moved here.
export async function readStoredTable(cellKeys) {
    const oldText = oldStoredText();
    if (oldText !== null) {
        let saved;
        try {
            saved = JSON.parse(oldText);
        } catch {
            saved = "damaged";
        }
        const table = checkedTable(saved, cellKeys);
        await storeTable(table.cells.join("\n"), table.notes, table.notation);
        localStorage.removeItem(OLD_STORAGE_KEY);
        return table;
    }
    try {
        return checkedTable(await transact("readonly", (store) => store.get(KEY)), cellKeys);
    } catch {
        return checkedTable(null, cellKeys);  // no storage here
    }
}

// Keeps the rows' cells, each row's in turn with "\n" between them all, their notes and the
// notation of the file opened. The value is one text and a few notes, which the browser
// takes at once and writes away from the page's thread.
export async function storeTable(cellsText, notes, notation) {
    const kept = [];
    notes.forEach((note, row) => {
        if (note) kept.push([row, note]);
    });
    try {
        await transact("readwrite", (store) => (notes.length === 0 && !notation
            ? store.delete(KEY)
            : store.put({ cells: cellsText, notes: kept, fileNotation: notation }, KEY)));
    } catch {
        // Storage refused (a private window, or full): the table still works.
    }
}
