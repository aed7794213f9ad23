// The web page in headless Chromium, as a user would use it: serves the built
// page from 127.0.0.1, types each case of cases.mjs into its form, presses
// Compute, and compares the report shown with the native tarvelin-cli's
// output for the same case; then types bad values and checks that each
// message appears beside its field; then opens the page from its folder
// (file:) and computes a case there too.
//
//   node page_test.mjs SITE_DIR TARVELIN_CLI [--screenshot FILE]
//
// Prints one line per check and "N passed, M failed" at the end; exits 1 on
// any failure.
import { execFileSync } from 'node:child_process';
import { createReadStream, statSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

import { pageCases, badValueCases } from './cases.mjs';

const [siteArg, cliArg, ...rest] = process.argv.slice(2);
if (!siteArg || !cliArg) {
  console.error('usage: node page_test.mjs SITE_DIR TARVELIN_CLI [--screenshot FILE]');
  process.exit(2);
}
const site = resolve(siteArg);
const cli = resolve(cliArg);
const screenshotIndex = rest.indexOf('--screenshot');
const screenshot = screenshotIndex >= 0 ? resolve(rest[screenshotIndex + 1]) : null;

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) {
    passed++;
    console.log('ok     ' + name);
  } else {
    failed++;
    console.log('FAILED ' + name + (detail ? '\n' + detail : ''));
  }
}

// The first line where two texts differ, for a failure's message.
function firstDifference(a, b) {
  const la = a.split('\n');
  const lb = b.split('\n');
  for (let i = 0; i < Math.max(la.length, lb.length); i++) {
    if (la[i] !== lb[i]) return `line ${i + 1}:\n  page:   ${JSON.stringify(la[i])}\n  native: ${JSON.stringify(lb[i])}`;
  }
  return '';
}

function nativeReport(args) {
  return execFileSync(cli, args, { encoding: 'utf8' });
}

// A static server for the site folder on 127.0.0.1 only.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' };
const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  const file = join(site, path === '/' ? 'index.html' : path);
  if (!file.startsWith(site)) {
    res.writeHead(403).end();
    return;
  }
  try {
    statSync(file);
  } catch {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const profile = mkdtempSync(join(tmpdir(), 'tarvelin-chromium-'));
// A fresh profile (--user-data-dir) for every run.
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  viewport: { width: 1400, height: 1000 },
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

// Every request the page makes must stay on this machine's server (or be the
// page's own blob: and data: URLs).
const outside = [];

async function openPage(url) {
  const page = await browser.newPage();
  page.on('request', (r) => {
    const u = r.url();
    if (!u.startsWith(base) && !u.startsWith('blob:') && !u.startsWith('data:') && !u.startsWith('file:')) outside.push(u);
  });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
  return page;
}

// Types a case into the analysis's form as a user would: selects the
// analysis, clicks each field and types its text, chooses the options, and
// presses Compute. Returns the report shown and the seconds the page reported.
async function computeCase(page, c) {
  await page.click(`nav button[data-analysis="${c.analysis}"]`);
  for (const [key, text] of Object.entries(c.fields)) {
    const input = page.locator(`#fields input[name="${key}"]`);
    await input.click();
    await input.fill('');
    await input.pressSequentially(text);
  }
  for (const [key, value] of Object.entries(c.options || {})) {
    const radio = page.locator(`input[name="option-${key}"][value="${value}"]`);
    if (await radio.count()) {
      await radio.check();
    } else {
      const box = page.locator(`input[name="option-${key}"]`);
      if ((await box.getAttribute('type')) === 'checkbox') {
        await box.setChecked(value === 'true');
      } else {
        await box.fill(value);
      }
    }
  }
  const before = await page.locator('#report').textContent();
  await page.click('#compute');
  await page.waitForFunction((old) => {
    const r = document.getElementById('report').textContent;
    const p = document.getElementById('progress').textContent;
    const e = document.getElementById('run-error');
    return (r !== old && r.length > 0 && p.startsWith('Done')) || !e.hidden || p.startsWith('Please');
  }, before, { timeout: 120000 });
  const report = await page.locator('#report').textContent();
  const progress = await page.locator('#progress').textContent();
  const seconds = Number((progress.match(/Done in ([0-9.]+) s/) || [])[1]);
  return { report, seconds, progress };
}

try {
  const page = await openPage(base + 'index.html');
  const timings = [];
  for (const c of pageCases) {
    const { report, seconds, progress } = await computeCase(page, c);
    const native = nativeReport(c.cli);
    check(`${c.name}: the page's report equals tarvelin-cli ${c.cli.join(' ')}`,
      report === native, report === native ? '' : (progress + '\n' + firstDifference(report, native)));
    if (c.timed) timings.push(`${c.name}: ${seconds.toFixed(2)} s`);
    if (c.picture) {
      const svg = await page.locator('#picture img').count();
      check(`${c.name}: the picture of the case is shown`, svg === 1);
    }
  }
  if (screenshot) {
    await page.click(`nav button[data-analysis="${pageCases[0].analysis}"]`);
    await computeCase(page, pageCases[0]);
    await page.screenshot({ path: screenshot, fullPage: true });
  }

  // Bad values: the message beside the field, no report.
  for (const c of badValueCases) {
    const fresh = await openPage(base + 'index.html');
    await computeCase(fresh, c);
    const box = fresh.locator(`#fields input[name="${c.bad}"] ~ .field-message`);
    const shown = (await box.isVisible()) ? await box.textContent() : '';
    check(`${c.name}: "${c.fields[c.bad]}" shows its message beside the field`,
      shown.includes(c.message), `shown: ${JSON.stringify(shown)}`);
    const report = await fresh.locator('#report').textContent();
    check(`${c.name}: no report for a refused value`, report === '');
    await fresh.close();
  }

  // A refused keystroke: the field keeps its text, the message appears.
  {
    const p = await openPage(base + 'index.html');
    const input = p.locator('#fields input').first();
    await input.click();
    await input.pressSequentially('100,');
    const shown = await p.locator('#fields .field-message').first().textContent();
    await input.pressSequentially('5');
    const value = await input.inputValue();
    const kept = p.locator('#fields .field-message').first();
    const still = (await kept.isVisible()) ? await kept.textContent() : '';
    check('a refused comma shows the worksheet message, kept after the next accepted key "5"',
      value === '1005' && shown.includes('Enter numeric data only') && still === shown,
      `value ${value}, message ${shown}, after "5": ${still}`);
    await p.locator('#fields input').nth(1).click();
    check('the refused key\'s message goes when the field is left', !(await kept.isVisible()));
    await input.fill('');
    await input.pressSequentially('1234567');
    const cut = await input.inputValue();
    const shown2 = await p.locator('#fields .field-message').first().textContent();
    check('a seventh character is refused with the length message',
      cut === '123456' && shown2.includes('Maximum length of input is 6 characters'), `value ${cut}`);
    await p.close();
  }

  // Raw controls: the header read as the command line reads it (a quoted
  // name with a comma, a ';' separator); the fields the file fills and the
  // options that do not apply are hidden; switching forms keeps the file
  // and never shows another analysis's report.
  {
    const p = await openPage(base + 'index.html');
    await p.click('nav button[data-analysis="deficit"]');
    const iterations = p.locator('[data-option="iterations"]');
    check('an option that does not apply is hidden (iterations without the Bayesian test)',
      (await iterations.count()) === 1 && !(await iterations.isVisible()));
    await p.locator('#controls-box input[type="file"]').setInputFiles({
      name: 'Kontrollen.csv', mimeType: 'text/csv',
      buffer: Buffer.from('"Benennung, Bilder";Alter\n12;40\n15;52\n11;38\n14;61\n'),
    });
    await p.waitForSelector('#controls-box select');
    const columns = await p.locator('#controls-box select').first().locator('option').allTextContents();
    check('a quoted header name with a comma in a ;-separated file is one column',
      JSON.stringify(columns) === JSON.stringify(['Benennung, Bilder', 'Alter']), JSON.stringify(columns));
    const shown = [];
    for (const key of ['ControlMean', 'ControlSd', 'ControlN', 'PatientScore']) {
      if (await p.locator(`#fields input[name="${key}"]`).isVisible()) shown.push(key);
    }
    check('with a controls file only the patient\'s field shows', JSON.stringify(shown) === '["PatientScore"]',
      JSON.stringify(shown));
    const score = p.locator('#fields input[name="PatientScore"]');
    await score.click();
    await score.pressSequentially('9');
    await p.click('#compute');
    await p.waitForFunction(() => document.getElementById('progress').textContent.startsWith('Done'), null, { timeout: 60000 });
    const report = await p.locator('#report').textContent();
    check('a deficit computed from the file\'s column names it', report.includes('Benennung, Bilder'),
      firstDifference(report, ''));
    await p.click('nav button[data-analysis="difference"]');
    const other = await p.locator('#report').textContent();
    check('another form shows no report of the earlier analysis', other === '', other.slice(0, 80));
    await p.click('nav button[data-analysis="deficit"]');
    const back = await p.locator('#report').textContent();
    const loaded = await p.locator('#controls-box .controls-loaded').textContent();
    check('back on the form, its file is still loaded and its report shown again',
      back === report && loaded.includes('Kontrollen.csv'), `loaded: ${loaded}`);
    await p.close();
  }

  // A long simulation: after its two-second sample the progress says the time
  // left, and Cancel stops it.
  {
    const p = await openPage(base + 'index.html');
    await p.click('nav button[data-analysis="power-difference"]');
    const fields = { PopulationMeanX: '100', PopulationSdX: '15', PopulationMeanY: '50',
      PopulationSdY: '10', PopulationR: '0.6', ExpectedX: '70', ExpectedY: '50' };
    for (const [key, text] of Object.entries(fields)) {
      await p.locator(`#fields input[name="${key}"]`).fill(text);
    }
    await p.locator('input[name="option-test"][value="bsdt"]').check();
    await p.locator('input[name="option-n"]').fill('20');
    await p.locator('input[name="option-runs"]').fill('1000000');
    await p.click('#compute');
    let left = '';
    try {
      await p.waitForFunction(() => / left$/.test(document.getElementById('progress').textContent),
        null, { timeout: 20000 });
      left = await p.locator('#progress').textContent();
    } catch (e) {
      left = 'no time left shown: ' + (await p.locator('#progress').textContent());
    }
    check('a long simulation shows the time left beside its progress', /about \d+(\.5)? (minutes|hours|days) left$/.test(left), left);
    await p.click('#cancel');
    await p.waitForFunction(() => document.getElementById('progress').textContent === 'Cancelled.', null,
      { timeout: 10000 }).catch(() => {});
    check('Cancel stops it', (await p.locator('#progress').textContent()) === 'Cancelled.');
    await p.close();
  }

  // Every analysis's form is built from its catalogue description: its
  // fields, a fieldset per repeatable group (Add makes one more instance
  // with the group's fields, Remove takes it away) and a text area per
  // matrix.
  {
    const p = await openPage(base + 'index.html');
    const names = await p.locator('nav button[data-analysis]').evaluateAll(
      (buttons) => buttons.map((b) => b.dataset.analysis));
    for (const name of names) {
      await p.click(`nav button[data-analysis="${name}"]`);
      const groups = await p.locator('#groups-box fieldset.group').count();
      for (let g = 0; g < groups; g++) {
        const set = p.locator('#groups-box fieldset.group').nth(g);
        const key = await set.getAttribute('data-group');
        const before = await set.locator('.group-instance').count();
        await set.locator('button.add-instance').click();
        const fresh = p.locator(`#groups-box fieldset.group[data-group="${key}"]`);
        const after = await fresh.locator('.group-instance').count();
        const inputs = await fresh.locator('.group-instance').last().locator('input').count();
        check(`${name}: Add makes one more ${key} with its fields`, after === before + 1 && inputs > 0,
          `instances ${before} -> ${after}, fields ${inputs}`);
        await fresh.locator('.group-instance').last().locator('button.remove-instance').click();
        const removed = await p.locator(`#groups-box fieldset.group[data-group="${key}"] .group-instance`).count();
        check(`${name}: Remove takes the ${key} away`, removed === before, `instances ${removed}`);
      }
      const areas = await p.locator('#matrices-box textarea').count();
      const fields = await p.locator('#fields input').count();
      // An analysis whose inputs are all a group's (an expected profile's
      // tasks) has no field of its own: its first instance shows them; a
      // study's one input is its grid's text area.
      const groupFields = await p.locator('#groups-box .group-instance input').count();
      check(`${name}: the form shows its fields`, fields + groupFields + areas > 0,
        `fields ${fields}, group fields ${groupFields}, matrices ${areas}`);
    }
    await p.close();
  }

  // Opened from its folder, without a server.
  {
    const p = await openPage('file://' + join(site, 'index.html'));
    const c = pageCases[0];
    const { report } = await computeCase(p, c);
    check('opened from its folder (file:), the page computes the same report', report === nativeReport(c.cli));
    await p.close();
  }

  check('the page made no request outside this machine', outside.length === 0, outside.join('\n'));
  if (timings.length) console.log('timing in Chromium (as the page reports it): ' + timings.join('; '));
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
