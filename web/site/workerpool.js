// Work shared among several engine workers: a map by its columns, the lines by their parts.
// Each worker gets its share of the request and answers alone; nothing is shared in memory.
import { EngineWorker, Newest } from "./protocol.js";

// The most workers that share one piece of work: more cost memory and start-up for little.
const MOST_WORKERS = 4;
// Set by the page's tests alone, to share the work among another number of workers than the
// machine's cores.
const WORKERS_KEY = "quavelin.workers";

// One worker per core the browser reports, from 1 up to the most.
export function sharingWorkers() {
    let count = navigator.hardwareConcurrency || 1;
    try {
        count = Number(localStorage.getItem(WORKERS_KEY)) || count;
    } catch {
        // No storage: the cores decide.
    }
    return Math.min(MOST_WORKERS, Math.max(1, Math.floor(count)));
}

export class WorkerPool {
    #workers;
    #newest;

    // count workers, each reporting a failure to load or a death to onFailure(error).
    constructor(count, onFailure) {
        this.#workers = Array.from({ length: count }, () => new EngineWorker(onFailure));
        this.#newest = this.#workers.map((worker) => new Newest(worker));
    }

    get workers() {
        return this.#workers;
    }

    load(module) {
        for (const worker of this.#workers) worker.load(module);
    }

    // The answers of every share, in the shares' order, to the request that shareOf(share,
    // shares) gives each of the first `shares` workers (all by default); null when a newer
    // request followed, or forget() or a restart dropped it. onProgress(share, progress)
    // hears the reports before them. The first failure is thrown.
    async ask(shareOf, onProgress = null, shares = this.#workers.length) {
        const answers = await Promise.all(this.#newest.slice(0, shares).map((newest, share) =>
            newest.ask(shareOf(share, shares), onProgress && ((progress) => onProgress(share, progress)))));
        return answers.includes(null) ? null : answers;
    }

    // The answer of worker `index` alone, with ask()'s rules.
    askOne(index, request) {
        return this.#newest[index].ask(request);
    }

    // Drops the answers awaited, if any.
    forget() {
        for (const newest of this.#newest) newest.forget();
    }

    // Ends the work in hand at once, in the workers that hold any.
    restartBusy() {
        for (const worker of this.#workers) if (worker.busy) worker.restart();
    }
}
