// The analysis worker: loads the WebAssembly core and answers the page's
// requests, so that a long analysis never freezes the page. Each message is
// {id, type: "catalogue" | "columns" | "run", request}; each answer is
// {id, type, answer} (answer is the core's JSON, parsed), or {id, type: "failed", error}.
// While a run lasts, its progress comes as {id, type: "progress", fraction,
// phrase}: the run context's own reports, at most ten a second.
// This file is bundled after the module's own script inside one function
// (see bundle_worker.cmake), where createTarvelinModule is defined.
const tarvelinModule = createTarvelinModule();

// Called by the core (tarvelin_post_progress) during a run.
let runningId = null;
let lastProgress = 0;
globalThis.tarvelinProgress = (fraction, phrase) => {
  const now = performance.now();
  if (runningId === null || (now - lastProgress < 100 && fraction < 1)) return;
  lastProgress = now;
  self.postMessage({ id: runningId, type: 'progress', fraction, phrase });
};

function callCore(core, name, request) {
  const args = request === undefined ? [] : [JSON.stringify(request)];
  const types = request === undefined ? [] : ['string'];
  return JSON.parse(core.ccall(name, 'string', types, args));
}

self.onmessage = async (event) => {
  const { id, type, request } = event.data;
  try {
    const core = await tarvelinModule;
    let answer;
    if (type === 'catalogue') {
      answer = callCore(core, 'tarvelin_catalogue');
    } else if (type === 'columns') {
      answer = callCore(core, 'tarvelin_columns', request);
    } else if (type === 'run') {
      const start = performance.now();
      runningId = id;
      lastProgress = 0;
      try {
        answer = callCore(core, 'tarvelin_run', request);
      } finally {
        runningId = null;
      }
      answer.elapsedMs = performance.now() - start;
    } else {
      throw new Error('Unknown request: ' + type);
    }
    self.postMessage({ id, type, answer });
  } catch (error) {
    self.postMessage({ id, type: 'failed', error: String(error && error.message ? error.message : error) });
  }
};
