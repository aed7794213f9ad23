// The WebAssembly core against the native tarvelin-cli on a table of cases,
// ordinary and extreme: for each, the report (or the error message) that the
// page would show must equal the command's, character for character, and the
// results must be the command's --json object, key for key and in order
// (numbers to 1e-9 relative, see sameResults).
// Besides the table, every analysis of the catalogue is run on its own
// example, read with the catalogue's description (options, repeatable groups
// such as covariates), so that an analysis added to the catalogue is compared
// without a line here. Then the door cases (tests/catalogue/door_cases.json,
// which the catalogue's, the command line's, batch's and the desktop
// program's tests read too): each must also come back as the case expects it,
// done, or refused with a message that contains the case's words; the
// correlations are the file r.csv for both. Run with node; prints one line
// per case and "N passed, M failed".
//
//   node core_compare.mjs CORE_JS TARVELIN_CLI
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [coreArg, cliArg] = process.argv.slice(2);
const require = createRequire(import.meta.url);
const core = await require(resolve(coreArg))();

const two = ['ControlMeanX', 'ControlSdX', 'ControlMeanY', 'ControlSdY', 'ControlCorrelation', 'ControlN', 'PatientX', 'PatientY'];
const one = ['ControlMean', 'ControlSd', 'ControlN', 'PatientScore'];

// [analysis, option words for the command line, options for the page, values]
const cases = [
  ['dissociation', [], {}, ['100', '15', '100', '15', '0.6', '20', '70', '95']],
  ['dissociation', ['--combined'], { combined: 'true' }, ['0', '1', '0', '1', '0.9999', '3', '-1000', '1000']],
  ['dissociation', [], {}, ['50', '10', '20', '5', '-0.5', '400', '20', '22']],
  ['deficit', [], {}, ['0', '1', '28', '-1.754857']],
  ['deficit', [], {}, ['100', '15', '300', '131']],
  ['deficit', [], {}, ['100', '15', '800', '60']],
  ['deficit', [], {}, ['100', '15', '5000', '40']],
  ['deficit', [], {}, ['0', '1', '1000000', '-3']],
  ['deficit', [], {}, ['0', '1', '3', '-1000']],
  ['deficit', [], {}, ['0', '0.000001', '50', '999999']],
  ['deficit', ['--level', '0.9999'], { level: '0.9999' }, ['0', '1', '20', '-2']],
  ['deficit', ['--alternative', 'two-sided', '--level', '0.6'], { alternative: 'two-sided', level: '0.6' }, ['10', '2', '12', '14.5']],
  ['deficit', ['--bayesian', '--iterations', '2000'], { bayesian: 'true', iterations: '2000' }, ['100', '15', '28', '70']],
  ['deficit', ['--bayesian', '--iterations', '2000', '--seed', '7'], { bayesian: 'true', iterations: '2000', seed: '7' }, ['0', '1', '1000000', '-1000']],
  ['difference', ['--test', 'udt'], { test: 'udt' }, ['0', '1', '0', '1', '0.68', '20', '-3.857', '-1.875']],
  ['difference', ['--test', 'rsdt'], { test: 'rsdt' }, ['0', '1', '0', '1', '0.584064', '28', '-1.7548574', '-0.7836956']],
  ['difference', ['--test', 'rsdt'], { test: 'rsdt' }, ['0', '1', '0', '1', '-0.9999', '500', '-1000', '1000']],
  ['difference', ['--test', 'udt', '--alternative', 'less'], { test: 'udt', alternative: 'less' }, ['0', '1', '0', '1', '0.9999', '3', '5', '-5']],
  ['difference', ['--iterations', '2000'], { iterations: '2000' }, ['100', '15', '100', '15', '0.6', '20', '70', '95']],
  ['difference', ['--iterations', '2000', '--prior', 'standard'], { iterations: '2000', prior: 'standard' }, ['100', '15', '100', '15', '0.6', '300', '70', '95']],
  ['difference', ['--iterations', '2000', '--unstandardized'], { iterations: '2000', unstandardized: 'true' }, ['0', '1', '0', '1', '0.9999', '10', '-3', '3']],
  ['difference', ['--iterations', '2000'], { iterations: '2000' }, ['0', '1', '0', '1', '0.5', '1000000', '-1000', '1000']],
];

// The page's request and the command line's words of an entry's example:
// "--KEY" of a flag alone, of another option with its value, of a group with
// one value per field of the group, of a matrix with its file's name (the
// file's text is the matrix's example); every other word a field's value.
function exampleCase(entry) {
  const words = entry.example.split(/\s+/).slice(1);
  const request = { analysis: entry.name, fields: {}, options: {}, groups: {} };
  const values = [];
  const optionWords = [];
  // The example's matrix files, written in a folder of its own where the
  // command line runs (two examples may name different files alike).
  const cwd = mkdtempSync(join(tmpdir(), 'tarvelin-compare-'));
  for (let i = 0; i < words.length; i++) {
    const word = words[i];
    const key = word.startsWith('--') ? word.slice(2) : null;
    const option = key && entry.options.find((o) => o.key === key);
    const group = key && (entry.groups || []).find((g) => g.key === key);
    const matrix = key && (entry.matrices || []).find((m) => m.key === key);
    if (option) {
      const value = option.kind === 'flag' ? 'true' : words[++i];
      request.options[key] = value;
      optionWords.push(word, ...(option.kind === 'flag' ? [] : [value]));
    } else if (group) {
      const instance = {};
      optionWords.push(word);
      for (const field of group.fields) {
        instance[field.key] = words[++i];
        optionWords.push(words[i]);
      }
      (request.groups[key] = request.groups[key] || []).push(instance);
    } else if (matrix) {
      const name = words[++i];
      writeFileSync(join(cwd, name), matrix.example);
      request.matrices = { ...request.matrices, [key]: { csv: matrix.example, name } };
      optionWords.push(word, name);
    } else {
      values.push(word);
    }
  }
  entry.fields.forEach((field, i) => { request.fields[field.key] = values[i]; });
  return { request, args: [entry.name, ...optionWords, '--', ...values], cwd };
}

// The same keys in the same order, the same texts and flags, and numbers
// equal to 1e-9 relative: WebAssembly's long double is a software type whose
// last digits may differ from the native ones (the reports agree in every
// printed digit).
function sameResults(a, b) {
  if (typeof a === 'number' && typeof b === 'number') {
    return a === b || Math.abs(a - b) <= 1e-9 * Math.max(Math.abs(a), Math.abs(b));
  }
  if (a === null || b === null || typeof a !== 'object' || typeof b !== 'object') return a === b;
  const ka = Object.keys(a);
  const kb = Object.keys(b);
  return ka.length === kb.length && ka.every((k, i) => k === kb[i] && sameResults(a[k], b[k]));
}

function fieldCase([analysis, words, options, values]) {
  const keys = analysis === 'deficit' ? one : two;
  return {
    request: { analysis, fields: Object.fromEntries(keys.map((k, i) => [k, values[i]])), options },
    args: [analysis, ...words, '--', ...values],
  };
}

// A door case as the page's request and the command line's words: options
// ("--KEY" alone for a flag), each group's instances in the analysis's order
// of groups and fields, the correlations as r.csv in a folder of its own,
// then "--" and the fields' values in the analysis's order.
function doorCase(door) {
  const entry = catalogue.analyses.find((a) => a.name === door.entry);
  if (!entry) {
    throw new Error('door_cases.json names no analysis of the catalogue: ' + door.entry);
  }
  const request = {
    analysis: door.entry, fields: door.fields, options: door.options || {}, groups: door.groups || {},
  };
  const words = [door.entry];
  for (const [key, text] of Object.entries(request.options)) {
    const option = entry.options.find((o) => o.key === key);
    words.push('--' + key, ...(option && option.kind === 'flag' ? [] : [text]));
  }
  for (const group of entry.groups || []) {
    for (const instance of request.groups[group.key] || []) {
      words.push('--' + group.key, ...group.fields.map((f) => instance[f.key] ?? ''));
    }
  }
  const cwd = mkdtempSync(join(tmpdir(), 'tarvelin-doors-'));
  if (door.matrix) {
    writeFileSync(join(cwd, 'r.csv'), door.matrix);
    request.matrices = { correlations: { csv: door.matrix, name: 'r.csv' } };
    words.push('--correlations', 'r.csv');
  }
  const args = [...words, '--', ...entry.fields.map((f) => door.fields[f.key] ?? '')];
  return { request, args, cwd, door };
}

const catalogue = JSON.parse(core.ccall('tarvelin_catalogue', 'string', [], []));
const doorCases = JSON.parse(readFileSync(new URL('../../tests/catalogue/door_cases.json', import.meta.url), 'utf8'));
const all = [...cases.map(fieldCase), ...catalogue.analyses.map(exampleCase), ...doorCases.map(doorCase)];

// The status that the page's answer and the command's exit code stand for.
function pageStatus(answer) {
  return answer.ok ? 'done' : answer.messages ? 'bad-input' : 'analysis-error';
}
function nativeStatus(code) {
  return code === 0 ? 'done' : code === 2 ? 'bad-input' : 'analysis-error';
}

let passed = 0;
let failed = 0;
for (const { request, args, cwd, door } of all) {
  const answer = JSON.parse(core.ccall('tarvelin_run', 'string', ['string'], [JSON.stringify(request)]));
  const shown = answer.ok ? answer.report : (answer.error ?? Object.values(answer.messages || {})[0] ?? '');
  const native = spawnSync(resolve(cliArg), args, { encoding: 'utf8', cwd });
  const expected = native.status === 0 ? native.stdout : native.stderr.replace(/^tarvelin-cli( [a-z-]+)?: /, '').replace(/\r/g, '\n').trimEnd();
  let sameJson = true;
  if (answer.ok && native.status === 0) {
    const [name, ...rest] = args;
    const json = spawnSync(resolve(cliArg), [name, '--json', ...rest], { encoding: 'utf8', cwd });
    sameJson = json.status === 0 && sameResults(answer.results, JSON.parse(json.stdout));
  }
  const name = (door ? 'door case: ' : '') + args.join(' ');
  // A door case: the status it expects from both, and its words in the
  // refusal.
  const statusAsExpected = !door || (pageStatus(answer) === door.status && nativeStatus(native.status) === door.status);
  const asExpected = statusAsExpected && (!door || shown.includes(door.refusal || ''));
  if (shown.trimEnd() === expected.trimEnd() && answer.ok === (native.status === 0) && sameJson && asExpected) {
    passed++;
    console.log('ok     ' + name + (answer.ok ? '' : '  (error: ' + shown.split('\n')[0] + ')'));
  } else {
    failed++;
    console.log('FAILED ' + name + (sameJson ? '' : '  (the JSON differs)') + (asExpected ? '' : '  (not as the door case expects: ' + pageStatus(answer) + ', ' + nativeStatus(native.status) + ')') + '\n  wasm:   ' + JSON.stringify(shown.slice(0, 300)) + '\n  native: ' + JSON.stringify(expected.slice(0, 300)));
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
