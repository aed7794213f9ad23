// The page: builds a form for each analysis of the core's catalogue, sends
// Compute to the analysis worker, and shows the report, the messages of the
// field checks beside their fields, and the picture of the case.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);

  // ---- The worker -------------------------------------------------------
  // Started from the source text of the bundled function, through a Blob:
  // this also works when the page is opened from a folder.
  let worker = null;
  let nextId = 1;
  const pending = new Map();

  function startWorker() {
    const source = '(' + tarvelinWorkerMain.toString() + ')();';
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => {
      const { id, type, answer, error } = event.data;
      const entry = pending.get(id);
      if (!entry) return;
      if (type === 'progress') {
        if (entry.onProgress) entry.onProgress(event.data.fraction, event.data.phrase);
        return;
      }
      pending.delete(id);
      if (type === 'failed') entry.reject(new Error(error));
      else entry.resolve(answer);
    };
    worker.onerror = (event) => {
      for (const entry of pending.values()) entry.reject(new Error(event.message || 'The analysis worker failed.'));
      pending.clear();
    };
  }

  function ask(type, request, onProgress) {
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject, onProgress });
      worker.postMessage({ id, type, request });
    });
  }

  // Ends a running analysis: the worker is replaced by a fresh one.
  function restartWorker() {
    worker.terminate();
    for (const entry of pending.values()) entry.reject(new Error('cancelled'));
    pending.clear();
    startWorker();
  }

  // ---- The forms ---------------------------------------------------------
  // Generated from the core's catalogue: each analysis's fields in order, its
  // options (choices as radio buttons, a flag as a check box, a number as a
  // text field), its repeatable groups of fields (a covariate: add and remove
  // instances), its matrices (CSV text typed or read from a file), and, where
  // the analysis takes them, raw control data.
  let catalogue = null;
  let current = null; // the catalogue entry shown
  const typed = {};   // field texts per analysis, kept when switching forms
  const chosen = {};  // option values per analysis
  const grouped = {}; // per analysis: each group's instances, [{fieldKey: text}]
  const matrixTexts = {}; // per analysis: each matrix's {csv, name}
  const controlsFiles = {}; // per analysis: the loaded raw controls {name, csv, header, columns}
  const reports = {}; // per analysis: the last run's answer, shown again on return
  let lastReport = '';

  function loadedControls() {
    return current.controlColumns > 0 ? controlsFiles[current.name] || null : null;
  }

  function element(tag, attributes, text) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes || {})) e.setAttribute(k, v);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function messageBox(key) {
    return document.querySelector(`.field-message[data-key="${CSS.escape(key)}"]`);
  }

  // Shows message beside the field (or option, or controls file) named key.
  function showMessage(key, message) {
    const box = messageBox(key);
    if (!box) return false;
    box.textContent = message || '';
    box.hidden = !message;
    const input = document.querySelector(`[data-input-key="${CSS.escape(key)}"]`);
    if (input) {
      if (message) input.setAttribute('aria-invalid', 'true');
      else input.removeAttribute('aria-invalid');
    }
    return true;
  }

  function clearMessages() {
    for (const box of document.querySelectorAll('.field-message')) {
      box.textContent = '';
      box.hidden = true;
    }
    for (const input of document.querySelectorAll('[aria-invalid]')) input.removeAttribute('aria-invalid');
    $('run-error').hidden = true;
    $('run-error').textContent = '';
  }

  // The worksheet's keystroke filter and length limit: a refused character
  // or a text cut to the limit leaves the field as it was, with the
  // worksheet's message beside it until the field is left.
  function guardInput(input, key, store) {
    if (!store) store = (value) => { typed[current.name][key] = value; };
    const rules = catalogue.input;
    input.addEventListener('beforeinput', (event) => {
      if (!event.inputType.startsWith('insert')) return;
      let data = event.data;
      if ((data === null || data === undefined) && event.dataTransfer) data = event.dataTransfer.getData('text/plain');
      if (data === null || data === undefined) return;
      for (const c of data) {
        if (!rules.allowed.includes(c)) {
          event.preventDefault();
          showMessage(key, rules.keyMessage);
          input.dataset.keyMessage = 'shown';
          return;
        }
      }
      const start = input.selectionStart ?? input.value.length;
      const end = input.selectionEnd ?? input.value.length;
      const next = input.value.slice(0, start) + data + input.value.slice(end);
      if ([...next].length > rules.maxLength) {
        event.preventDefault();
        const cut = [...next].slice(0, rules.maxLength).join('');
        if (cut !== input.value) {
          input.value = cut;
          store(cut);
        }
        showMessage(key, rules.lengthMessage);
        input.dataset.keyMessage = 'shown';
        return;
      }
    });
    input.addEventListener('input', () => {
      store(input.value);
    });
    // A refused key's message stays while the field is being typed in (an
    // accepted key after it must not hide that a character was dropped),
    // and goes when the field is left; Compute's messages stay until the
    // next Compute.
    input.addEventListener('blur', () => {
      if (input.dataset.keyMessage) showMessage(key, '');
      delete input.dataset.keyMessage;
    });
  }

  function buildNav() {
    const nav = $('analyses');
    nav.textContent = '';
    for (const entry of catalogue.analyses) {
      const b = element('button', { type: 'button', 'data-analysis': entry.name }, entry.title);
      b.addEventListener('click', () => showAnalysis(entry.name));
      nav.appendChild(b);
    }
  }

  let fieldCount = 0;
  function fieldRow(key, caption, input, hint) {
    const id = 'input-' + (++fieldCount);
    input.id = id;
    input.setAttribute('data-input-key', key);
    input.setAttribute('aria-describedby', id + '-message');
    const row = element('div', { class: 'field', 'data-key': key });
    const label = element('label', { for: id }, caption);
    if (hint) label.title = hint;
    const message = element('div', { id: id + '-message', class: 'field-message', role: 'alert', 'data-key': key });
    message.hidden = true;
    row.append(label, input, message);
    return row;
  }

  function optionApplies(option) {
    return (option.onlyWhen || []).every(
      (c) => (chosen[current.name][c.key] === c.value) !== Boolean(c.negate));
  }

  function refreshOptions() {
    for (const option of current.options) {
      const row = document.querySelector(`#options [data-option="${CSS.escape(option.key)}"]`);
      if (row) row.hidden = !optionApplies(option);
    }
    const usingControls = loadedControls() !== null;
    for (const field of current.fields) {
      const row = document.querySelector(`#fields .field[data-key="${CSS.escape(field.key)}"]`);
      if (row) row.hidden = usingControls && field.fromControls;
    }
  }

  function buildOptions() {
    const options = $('options');
    options.textContent = '';
    for (const option of current.options) {
      const value = chosen[current.name][option.key];
      let row;
      if (option.kind === 'choice') {
        row = element('fieldset', { class: 'option', 'data-option': option.key });
        row.appendChild(element('legend', {}, option.caption));
        for (const choice of option.choices) {
          const label = element('label', { class: 'choice' });
          const radio = element('input', { type: 'radio', name: 'option-' + option.key, value: choice.value });
          radio.checked = choice.value === value;
          radio.addEventListener('change', () => { chosen[current.name][option.key] = choice.value; refreshOptions(); });
          label.append(radio, document.createTextNode(' ' + choice.caption));
          row.appendChild(label);
        }
        const message = element('div', { class: 'field-message', role: 'alert', 'data-key': option.key });
        message.hidden = true;
        row.appendChild(message);
        if (option.help) row.title = option.help;
      } else if (option.kind === 'flag') {
        row = element('div', { class: 'option flag', 'data-option': option.key });
        const label = element('label', { class: 'choice' });
        const box = element('input', { type: 'checkbox', name: 'option-' + option.key });
        box.checked = value === 'true';
        box.addEventListener('change', () => { chosen[current.name][option.key] = box.checked ? 'true' : 'false'; refreshOptions(); });
        label.append(box, document.createTextNode(' ' + option.caption));
        if (option.help) label.title = option.help;
        const message = element('div', { class: 'field-message', role: 'alert', 'data-key': option.key });
        message.hidden = true;
        row.append(label, message);
      } else {
        const input = element('input', { type: 'text', name: 'option-' + option.key, inputmode: 'decimal', autocomplete: 'off', spellcheck: 'false' });
        input.value = value;
        input.placeholder = option.default === '' ? '(none)' : '';
        input.addEventListener('input', () => { chosen[current.name][option.key] = input.value; });
        row = fieldRow(option.key, option.caption, input, option.help);
        row.classList.add('option');
        row.setAttribute('data-option', option.key);
      }
      options.appendChild(row);
    }
  }

  // Raw control data: a CSV file read in the browser (it never leaves it)
  // and the task column(s) chosen from its header, which the core reads as
  // the command line does (quotes, a ';' separator). The file stays loaded
  // for its analysis when another form is shown.
  function buildControls() {
    const box = $('controls-box');
    box.textContent = '';
    if (!current.controlColumns) return;
    const name = current.name;
    const details = element('details', { class: 'controls' });
    details.appendChild(element('summary', {}, 'Controls from a CSV file of raw scores (optional)'));
    const file = element('input', { type: 'file', accept: '.csv,text/csv,text/plain', 'data-input-key': 'controls' });
    const loaded = element('div', { class: 'controls-loaded' });
    const columns = element('div', { class: 'columns' });
    const message = element('div', { class: 'field-message', role: 'alert', 'data-key': 'controls' });
    message.hidden = true;
    const clear = element('button', { type: 'button', hidden: '' }, 'Type the control values instead');
    const labels = current.controlColumns === 1 ? ['Task column'] : ['Task X column', 'Task Y column'];
    function showLoaded() {
      const kept = controlsFiles[name];
      columns.textContent = '';
      loaded.textContent = kept ? 'Loaded: ' + kept.name : '';
      clear.hidden = !kept;
      if (kept) {
        details.open = true;
        labels.forEach((caption, i) => {
          const select = element('select', { 'aria-label': caption });
          for (const h of kept.header) select.appendChild(element('option', { value: h }, h));
          select.value = kept.columns[i];
          select.addEventListener('change', () => { kept.columns[i] = select.value; });
          const label = element('label', {}, caption + ' ');
          label.appendChild(select);
          columns.appendChild(label);
        });
      }
      if (current.name === name) refreshOptions();
    }
    file.addEventListener('change', async () => {
      const f = file.files[0];
      if (!f) return;
      const csv = await f.text();
      let answer;
      try {
        answer = await ask('columns', { csv });
      } catch (error) {
        answer = { ok: false, error: error.message };
      }
      if (!answer.ok) {
        file.value = '';
        if (current.name === name) showMessage('controls', f.name + ': ' + answer.error);
        return;
      }
      const header = answer.columns;
      controlsFiles[name] = {
        name: f.name, csv, header,
        columns: labels.map((_, i) => header[Math.min(i, header.length - 1)]),
      };
      if (current.name === name) showMessage('controls', '');
      showLoaded();
    });
    clear.addEventListener('click', () => {
      delete controlsFiles[name];
      file.value = '';
      showLoaded();
    });
    details.append(file, loaded, columns, clear, message);
    box.appendChild(details);
    showLoaded();
  }

  // A repeatable group (e.g. a covariate): each instance's fields in a row
  // with Remove, and Add while fewer than the group's maximum. A field's
  // message key is "GROUP.INDEX.KEY", INDEX from 1, as the core names it.
  function buildGroups() {
    const box = $('groups-box');
    box.textContent = '';
    for (const group of current.groups || []) {
      const instances = grouped[current.name][group.key];
      const set = element('fieldset', { class: 'group', 'data-group': group.key });
      set.appendChild(element('legend', {}, group.caption));
      if (group.help) set.title = group.help;
      instances.forEach((instance, index) => {
        const row = element('div', { class: 'group-instance', 'data-instance': String(index + 1) });
        row.appendChild(element('span', { class: 'instance-caption' }, group.caption + ' ' + (index + 1)));
        for (const field of group.fields) {
          const key = group.key + '.' + (index + 1) + '.' + field.key;
          const input = element('input', {
            name: key, type: 'text', inputmode: 'decimal', autocomplete: 'off', spellcheck: 'false',
          });
          input.value = instance[field.key] || '';
          guardInput(input, key, (value) => { instance[field.key] = value; });
          row.appendChild(fieldRow(key, field.caption, input, field.accepts));
        }
        if (instances.length > group.minimum) {
          const remove = element('button', { type: 'button', class: 'remove-instance' }, 'Remove ' + group.caption.toLowerCase() + ' ' + (index + 1));
          remove.addEventListener('click', () => { instances.splice(index, 1); buildGroups(); });
          row.appendChild(remove);
        }
        set.appendChild(row);
      });
      if (!group.maximum || instances.length < group.maximum) {
        const add = element('button', { type: 'button', class: 'add-instance' }, 'Add ' + group.caption.toLowerCase());
        add.addEventListener('click', () => {
          instances.push(Object.fromEntries(group.fields.map((f) => [f.key, ''])));
          buildGroups();
        });
        set.appendChild(add);
      }
      const message = element('div', { class: 'field-message', role: 'alert', 'data-key': group.key });
      message.hidden = true;
      set.appendChild(message);
      box.appendChild(set);
    }
  }

  // A matrix (e.g. the correlations of the tasks and covariates): CSV text
  // typed in a text area, or read from a file into it.
  function buildMatrices() {
    const box = $('matrices-box');
    box.textContent = '';
    for (const matrix of current.matrices || []) {
      const kept = matrixTexts[current.name][matrix.key];
      const area = element('textarea', { rows: '4', spellcheck: 'false', 'data-input-key': matrix.key });
      area.value = kept.csv;
      area.addEventListener('input', () => { kept.csv = area.value; kept.name = ''; });
      const file = element('input', { type: 'file', accept: '.csv,text/csv,text/plain' });
      file.addEventListener('change', async () => {
        const f = file.files[0];
        if (!f) return;
        kept.csv = await f.text();
        kept.name = f.name;
        area.value = kept.csv;
      });
      const row = fieldRow(matrix.key, matrix.caption + (matrix.required ? '' : ' (with covariates)'), area, matrix.help);
      row.classList.add('matrix');
      const fileLabel = element('label', { class: 'matrix-file' }, 'or from a CSV file ');
      fileLabel.appendChild(file);
      row.insertBefore(fileLabel, row.lastChild);
      box.appendChild(row);
    }
  }

  function showAnalysis(name) {
    current = catalogue.analyses.find((a) => a.name === name);
    if (!typed[name]) typed[name] = Object.fromEntries(current.fields.map((f) => [f.key, '']));
    if (!chosen[name]) chosen[name] = Object.fromEntries(current.options.map((o) => [o.key, o.default]));
    if (!grouped[name]) {
      grouped[name] = Object.fromEntries((current.groups || []).map((g) => [g.key,
        Array.from({ length: g.minimum }, () => Object.fromEntries(g.fields.map((f) => [f.key, ''])))]));
    }
    if (!matrixTexts[name]) {
      matrixTexts[name] = Object.fromEntries((current.matrices || []).map((m) => [m.key, { csv: '', name: '' }]));
    }
    for (const b of $('analyses').querySelectorAll('button')) {
      b.setAttribute('aria-pressed', String(b.dataset.analysis === name));
    }
    $('form-title').textContent = current.title;
    $('form-description').textContent = current.description || '';

    const fields = $('fields');
    fields.textContent = '';
    for (const field of current.fields) {
      const input = element('input', {
        name: field.key, type: 'text', inputmode: 'decimal', autocomplete: 'off', spellcheck: 'false',
      });
      input.value = typed[name][field.key];
      guardInput(input, field.key);
      fields.appendChild(fieldRow(field.key, field.caption, input, field.accepts));
    }
    buildGroups();
    buildMatrices();
    buildOptions();
    buildControls();
    refreshOptions();
    clearMessages();
    showReport(reports[name] || null);
  }

  function optionValues() {
    const values = {};
    for (const option of current.options) {
      const value = chosen[current.name][option.key];
      if (optionApplies(option) && value !== option.default) values[option.key] = value;
    }
    return values;
  }

  // ---- Compute -----------------------------------------------------------
  let running = false;
  let timer = null;
  let stage = null; // the run's latest progress: {fraction, phrase}

  // A duration as a person says it: "about 40 seconds", "about 12 minutes",
  // "about 2.5 hours", "about 3 days".
  function durationText(seconds) {
    if (seconds >= 90) {
      const minutes = seconds / 60;
      if (minutes < 90) return 'about ' + Math.round(minutes) + ' minutes';
      const hours = minutes / 60;
      if (hours < 48) return 'about ' + (hours < 10 ? Math.round(hours * 2) / 2 : Math.round(hours)) + ' hours';
      return 'about ' + Math.round(hours / 24) + ' days';
    }
    if (seconds >= 55) return 'about 1 minute';
    const shown = seconds < 10 ? Math.ceil(seconds) : Math.round(seconds / 5) * 5;
    return shown <= 1 ? 'about 1 second' : 'about ' + shown + ' seconds';
  }

  function setRunning(on) {
    running = on;
    $('compute').disabled = on;
    $('cancel').hidden = !on;
    const progress = $('progress');
    clearInterval(timer);
    if (on) {
      const start = performance.now();
      stage = null;
      progress.className = 'busy';
      progress.textContent = 'Computing…';
      // The phrase and fraction are the run context's, as the command line's
      // progress bar shows them.
      // After a two-second sample the time left, elapsed / fraction less the
      // time elapsed, said as the command line and the desktop say it.
      timer = setInterval(() => {
        const elapsed = (performance.now() - start) / 1000;
        const seconds = elapsed.toFixed(1) + ' s';
        let left = '';
        if (stage && stage.fraction > 0 && elapsed >= 2) {
          left = ', ' + durationText(elapsed / stage.fraction - elapsed) + ' left';
        }
        progress.textContent = stage
          ? 'Computing: ' + stage.phrase + ' (' + Math.round(stage.fraction * 100) + '%), ' + seconds + left
          : 'Computing… ' + seconds;
      }, 100);
    } else {
      progress.className = '';
    }
  }

  async function compute(event) {
    event.preventDefault();
    if (running) return;
    clearMessages();
    const kept = loadedControls();
    const usingControls = kept !== null;
    const fields = {};
    for (const field of current.fields) {
      if (!(usingControls && field.fromControls)) fields[field.key] = typed[current.name][field.key];
    }
    const request = { analysis: current.name, fields, options: optionValues() };
    if ((current.groups || []).length) request.groups = grouped[current.name];
    if ((current.matrices || []).length) {
      request.matrices = {};
      for (const [key, kept] of Object.entries(matrixTexts[current.name])) {
        if (kept.csv.trim() !== '') request.matrices[key] = kept;
      }
    }
    if (usingControls) request.controls = { name: kept.name, csv: kept.csv, columns: kept.columns };
    const name = current.name;
    setRunning(true);
    let answer;
    try {
      answer = await ask('run', request, (fraction, phrase) => { stage = { fraction, phrase }; });
    } catch (error) {
      setRunning(false);
      if (error.message !== 'cancelled') showRunError(error.message);
      else $('progress').textContent = 'Cancelled.';
      return;
    }
    setRunning(false);
    if (answer.messages) {
      let first = null;
      for (const [key, message] of Object.entries(answer.messages)) {
        if (!showMessage(key, message)) showRunError(message);
        if (first === null) first = key;
      }
      $('progress').textContent = 'Please correct the marked fields.';
      const input = first === null ? null : document.querySelector(`[data-input-key="${CSS.escape(first)}"]`);
      if (input) input.focus();
      return;
    }
    if (!answer.ok) {
      $('progress').textContent = '';
      showRunError(answer.error);
      return;
    }
    $('progress').textContent = 'Done in ' + (answer.elapsedMs / 1000).toFixed(2) + ' s.';
    reports[name] = answer;
    if (current.name === name) showReport(answer);
  }

  function showRunError(text) {
    const box = $('run-error');
    box.textContent = text;
    box.hidden = false;
  }

  // The analysis's last report and picture, or an empty view when it has
  // none (never another analysis's report under this one's title).
  function showReport(answer) {
    lastReport = answer ? answer.report : '';
    const pre = $('report');
    pre.textContent = lastReport;
    pre.scrollTop = 0;
    for (const id of ['copy', 'save', 'print']) $(id).disabled = !answer;
    const picture = $('picture');
    picture.textContent = '';
    if (!answer) return;
    if (answer.picture) {
      // The SVG document written by the core, shown as an image (no script
      // of it can run) and offered for saving.
      const url = URL.createObjectURL(new Blob([answer.picture], { type: 'image/svg+xml' }));
      const img = element('img', { alt: 'Picture of the case: the controls\' distributions with the patient\'s scores marked' });
      img.src = url;
      const save = element('a', { download: 'tarvelin-picture.svg', href: url, class: 'save-picture' }, 'Save picture as SVG');
      picture.append(img, save);
    }
    if (answer.warnings && answer.warnings.length) {
      showRunError(answer.warnings.join('\n'));
    }
  }

  // ---- Copy, save, print -------------------------------------------------
  async function copyReport() {
    try {
      await navigator.clipboard.writeText(lastReport);
    } catch (_) {
      const range = document.createRange();
      range.selectNodeContents($('report'));
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      document.execCommand('copy');
      selection.removeAllRanges();
    }
    $('progress').textContent = 'Report copied.';
  }

  function saveReport() {
    const blob = new Blob([lastReport], { type: 'text/plain;charset=utf-8' });
    const link = element('a', { download: 'tarvelin-report.txt' });
    link.href = URL.createObjectURL(blob);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // ---- Start -------------------------------------------------------------
  async function start() {
    startWorker();
    $('analysis-form').addEventListener('submit', compute);
    $('cancel').addEventListener('click', () => {
      restartWorker();
    });
    $('copy').addEventListener('click', copyReport);
    $('save').addEventListener('click', saveReport);
    $('print').addEventListener('click', () => window.print());
    try {
      catalogue = await ask('catalogue');
    } catch (error) {
      $('form-title').textContent = 'The analyses could not be loaded: ' + error.message;
      return;
    }
    $('title').textContent = catalogue.title;
    document.title = 'Tarvelin ' + catalogue.version + ': single-case analyses';
    buildNav();
    showAnalysis(catalogue.analyses[0].name);
    $('compute').disabled = false;
    document.body.dataset.ready = 'true';
  }

  start();
})();
