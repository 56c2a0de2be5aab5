// The site kept by its service worker (service-worker.js), so that the page opens without
// the network once visited; and the word that a new version is ready at the next reload.
const notice = document.getElementById("new-version");

function showNewVersion() {
    notice.hidden = false;
}

// A version installed while a page is controlled is a new one; the first is just the one
// the page came with.
function watch(worker) {
    worker?.addEventListener("statechange", () => {
        if (worker.state === "installed" && navigator.serviceWorker.controller) showNewVersion();
    });
}

export async function keepSiteOffline() {
    if (!("serviceWorker" in navigator)) return;
    try {
        const registration = await navigator.serviceWorker.register(
            "service-worker.js", { updateViaCache: "none" });
        if (registration.waiting && navigator.serviceWorker.controller) showNewVersion();
        watch(registration.installing);
        registration.addEventListener("updatefound", () => watch(registration.installing));
    } catch {
        // Without the network, or where service workers are barred: the page works as it is.
    }
}
