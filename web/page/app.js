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
      pending.delete(id);
      if (type === 'failed') entry.reject(new Error(error));
      else entry.resolve(answer);
    };
    worker.onerror = (event) => {
      for (const entry of pending.values()) entry.reject(new Error(event.message || 'The analysis worker failed.'));
      pending.clear();
    };
  }

  function ask(type, request) {
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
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
  let catalogue = null;
  let current = null; // the catalogue entry shown
  const typed = {};   // field texts per analysis, kept when switching forms
  let lastReport = '';

  function element(tag, attributes, text) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes || {})) e.setAttribute(k, v);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function fieldInput(index) {
    return $('field-' + index);
  }

  function showFieldMessage(index, message) {
    const box = $('field-message-' + index);
    const input = fieldInput(index);
    box.textContent = message || '';
    box.hidden = !message;
    if (message) input.setAttribute('aria-invalid', 'true');
    else input.removeAttribute('aria-invalid');
  }

  function clearMessages() {
    current.fields.forEach((_, i) => showFieldMessage(i, ''));
    $('run-error').hidden = true;
    $('run-error').textContent = '';
  }

  // The worksheet's keystroke filter and length limit: a refused character
  // or a text cut to the limit leaves the field as it was, with the
  // worksheet's message beside it.
  function guardInput(input, index) {
    const rules = catalogue.input;
    input.addEventListener('beforeinput', (event) => {
      if (!event.inputType.startsWith('insert')) return;
      const data = event.data !== null && event.data !== undefined ? event.data
        : (event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');
      if (data === null || data === undefined) return;
      for (const c of data) {
        if (!rules.allowed.includes(c)) {
          event.preventDefault();
          showFieldMessage(index, rules.keyMessage);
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
          typed[current.id][index] = cut;
        }
        showFieldMessage(index, rules.lengthMessage);
        return;
      }
      showFieldMessage(index, '');
    });
    input.addEventListener('input', () => {
      typed[current.id][index] = input.value;
    });
  }

  function buildNav() {
    const nav = $('analyses');
    nav.textContent = '';
    catalogue.analyses.forEach((entry) => {
      const b = element('button', { type: 'button', 'data-analysis': entry.id }, entry.title);
      b.addEventListener('click', () => showAnalysis(entry.id));
      nav.appendChild(b);
    });
  }

  function showAnalysis(id) {
    current = catalogue.analyses.find((a) => a.id === id);
    if (!typed[id]) typed[id] = current.fields.map(() => '');
    for (const b of $('analyses').querySelectorAll('button')) {
      b.setAttribute('aria-pressed', String(b.dataset.analysis === id));
    }
    $('form-title').textContent = current.title;
    $('form-description').textContent = current.description || '';

    const fields = $('fields');
    fields.textContent = '';
    current.fields.forEach((field, i) => {
      const row = element('div', { class: 'field' });
      const label = element('label', { for: 'field-' + i }, field.caption);
      const input = element('input', {
        id: 'field-' + i, name: field.id, type: 'text', inputmode: 'decimal',
        autocomplete: 'off', spellcheck: 'false', 'aria-describedby': 'field-message-' + i,
      });
      input.value = typed[id][i];
      guardInput(input, i);
      const message = element('div', { id: 'field-message-' + i, class: 'field-message', role: 'alert' });
      message.hidden = true;
      row.append(label, input, message);
      fields.appendChild(row);
    });

    const options = $('options');
    options.textContent = '';
    for (const option of current.options || []) {
      const set = element('fieldset', { class: 'option' });
      set.appendChild(element('legend', {}, option.caption));
      if (option.choices) {
        for (const choice of option.choices) {
          const label = element('label', { class: 'choice' });
          const radio = element('input', { type: 'radio', name: 'option-' + option.id, value: choice.value });
          radio.checked = choice.value === option.default;
          label.append(radio, document.createTextNode(' ' + choice.label));
          set.appendChild(label);
        }
      } else {
        const label = element('label', { class: 'choice' }, '');
        const input = element('input', {
          type: 'text', name: 'option-' + option.id, value: String(option.default ?? ''),
          inputmode: 'decimal', autocomplete: 'off',
        });
        label.append(input);
        set.appendChild(label);
      }
      options.appendChild(set);
    }

    const notes = $('notes-box');
    notes.textContent = '';
    if (current.notes) {
      notes.append(element('label', { for: 'notes' }, current.notes),
        element('textarea', { id: 'notes', rows: '2' }));
    }
    $('run-error').hidden = true;
  }

  function optionValues() {
    const values = {};
    for (const option of current.options || []) {
      const inputs = document.getElementsByName('option-' + option.id);
      for (const input of inputs) {
        if (input.type !== 'radio' || input.checked) values[option.id] = input.value;
      }
    }
    return values;
  }

  // ---- Compute -----------------------------------------------------------
  let running = false;
  let timer = null;

  function setRunning(on) {
    running = on;
    $('compute').disabled = on;
    $('cancel').hidden = !on;
    const progress = $('progress');
    clearInterval(timer);
    if (on) {
      const start = performance.now();
      progress.className = 'busy';
      progress.textContent = 'Computing…';
      timer = setInterval(() => {
        progress.textContent = 'Computing… ' + ((performance.now() - start) / 1000).toFixed(1) + ' s';
      }, 100);
    } else {
      progress.className = '';
    }
  }

  async function compute(event) {
    event.preventDefault();
    if (running) return;
    clearMessages();
    const request = {
      analysis: current.id,
      fields: current.fields.map((_, i) => fieldInput(i).value),
      options: optionValues(),
      notes: $('notes') ? $('notes').value : '',
    };
    setRunning(true);
    let answer;
    try {
      answer = await ask('run', request);
    } catch (error) {
      setRunning(false);
      if (error.message !== 'cancelled') showRunError(error.message);
      else $('progress').textContent = 'Cancelled.';
      return;
    }
    setRunning(false);
    if (answer.fieldMessages) {
      let first = null;
      for (const [index, message] of Object.entries(answer.fieldMessages)) {
        showFieldMessage(Number(index), message);
        if (first === null || Number(index) < first) first = Number(index);
      }
      $('progress').textContent = 'Please correct the marked fields.';
      if (first !== null) fieldInput(first).focus();
      return;
    }
    if (!answer.ok) {
      $('progress').textContent = '';
      showRunError(answer.error);
      return;
    }
    $('progress').textContent = 'Done in ' + (answer.elapsedMs / 1000).toFixed(2) + ' s.';
    showReport(answer);
  }

  function showRunError(text) {
    const box = $('run-error');
    box.textContent = text;
    box.hidden = false;
  }

  function showReport(answer) {
    lastReport = answer.report;
    const pre = $('report');
    pre.textContent = answer.report;
    pre.scrollTop = 0;
    for (const id of ['copy', 'save', 'print']) $(id).disabled = false;
    const picture = $('picture');
    picture.textContent = '';
    if (answer.picture) {
      picture.innerHTML = answer.picture; // SVG written by the core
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
    showAnalysis(catalogue.analyses[0].id);
    $('compute').disabled = false;
    document.body.dataset.ready = 'true';
  }

  start();
})();
