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

// A stored row, [x, y, measured, note] or the older {x, y, measured, note}, as the table
// keeps it; null when it is not one.
function storedRow(row, keys) {
    if (row === null || typeof row !== "object") return null;
    const list = Array.isArray(row);
    const values = keys.map((key, at) => (list ? row[at] : row[key]) ?? "");
    const valid = values.every((value, at) => (keys[at] === "note" ? isNote(value) : typeof value === "string"));
    if ((list && row.length > keys.length) || !valid) return null;
    return Object.fromEntries(keys.map((key, at) => [key, values[at]]));
}

function isNotation(notation) {
    return notation !== null && typeof notation === "object" && DIALECTS.includes(notation.dialect) &&
        [",", "."].includes(notation.decimal);
}

// The table in a stored value: {rows: [{x, y, measured, note}], notation, dropped}, where
// dropped tells that some of it was not a row or a notation.
function checkedTable(saved, keys) {
    if (saved === undefined || saved === null) return { rows: [], notation: null, dropped: false };
    if (typeof saved !== "object" || !Array.isArray(saved.rows)) {
        return { rows: [], notation: null, dropped: true };
    }
    const rows = saved.rows.map((row) => storedRow(row, keys)).filter((row) => row !== null);
    const notation = isNotation(saved.fileNotation)
        ? { dialect: saved.fileNotation.dialect, decimal: saved.fileNotation.decimal }
        : null;
    const dropped = rows.length < saved.rows.length || (notation === null && saved.fileNotation != null);
    return { rows, notation, dropped };
}

function oldStoredText() {
    try {
        return localStorage.getItem(OLD_STORAGE_KEY);
    } catch {
        return null;
    }
}

// The stored table, its rows with the given keys; an older page's moved here.
export async function readStoredTable(keys) {
    const oldText = oldStoredText();
    if (oldText !== null) {
        let saved;
        try {
            saved = JSON.parse(oldText);
        } catch {
            saved = "damaged";
        }
        const table = checkedTable(saved, keys);
        await storeTable(table.rows, table.notation, keys);
        localStorage.removeItem(OLD_STORAGE_KEY);
        return table;
    }
    try {
        return checkedTable(await transact("readonly", (store) => store.get(KEY)), keys);
    } catch {
        return { rows: [], notation: null, dropped: false };  // no storage here
    }
}

// Keeps the rows, each as an array of its keys' texts, and the notation of the file opened.
export async function storeTable(rows, notation, keys) {
    try {
        await transact("readwrite", (store) => (rows.length === 0 && !notation
            ? store.delete(KEY)
            : store.put({ rows: rows.map((row) => keys.map((key) => row[key])), fileNotation: notation },
                        KEY)));
    } catch {
        // Storage refused (a private window, or full): the table still works.
    }
}
