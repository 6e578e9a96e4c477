#!/usr/bin/env node
// Opens the pages of a report folder in headless Chromium (Debian's, never a
// downloaded one) and checks that they work offline: no console or page
// error, no request that leaves the machine, every chart drawn, every
// ranked table sortable, every relative address and anchor found, and the page
// title as written (data text that turned into running markup changes it).
//   node browser_check.js [--no-screenshot] <report folder>
// (without the option, a screenshot of the first page is saved in the folder)
// Two modes:
// - The folder holds "browser-expect.json", written by the test that wrote
//   the pages: only the pages it names are opened, and their charts and
//   ranked tables must be exactly the listed ones.
// - Otherwise every ".html" page under the folder (recursively) is opened;
//   each canvas.chart-canvas must hold a drawn chart and each
//   table.measures-ranked must be a DataTable. An optional
//   "browser-folder-expect.json" adds expectations for named pages (paths
//   relative to the folder); charts and ranked tables are compared only
//   where a page's entry lists them.
// An entry: { "texts": [...], "charts": {"<id>": {"labels": [...],
// "datasets": [...], "data": [[...], ...] (optional), "legend": bool}},
// "ranked": [true, ...] (one per ranked table; every one must be sortable),
// "computed": [{"text": ..., "property": ..., "value": ...}],
// "links": ["https://host/", ...] }. A link (an anchor's href) that starts
// with one of "links" is an address the page names but never loads; it is
// not counted as leaving the folder. Requests that leave the machine fail
// whatever the list holds.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { pathToFileURL, fileURLToPath } = require('url');
const { chromium } = require('playwright-core');

const options = process.argv.slice(2).filter((a) => a.startsWith('--'));
const operands = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const screenshot = !options.includes('--no-screenshot');
const folder = path.resolve(operands[0] || '.');
const pageFile = path.join(folder, 'browser-expect.json');
const folderFile = path.join(folder, 'browser-folder-expect.json');
// Per-page mode compares charts and ranked tables on every page it opens.
const perPage = fs.existsSync(pageFile);
const readJson = (file) => JSON.parse(fs.readFileSync(file, 'utf8'));
const failures = [];
const fail = (page, text) => failures.push(page + ': ' + text);
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Every .html page under the folder, as paths relative to it ('/'-separated).
function htmlPages(root) {
  const pages = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.isFile() && entry.name.toLowerCase().endsWith('.html')) {
        pages.push(path.relative(root, full).split(path.sep).join('/'));
      }
    }
  };
  walk(root);
  return pages.sort();
}

// The pages to open with their expectations.
function pagesToCheck() {
  if (perPage) return readJson(pageFile);
  const extra = fs.existsSync(folderFile) ? readJson(folderFile) : {};
  const pages = {};
  for (const name of htmlPages(folder)) pages[name] = extra[name] || {};
  for (const name of Object.keys(extra)) {
    if (!(name in pages)) fail(name, 'page named in browser-folder-expect.json was not written');
  }
  return pages;
}

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A few tabs open the pages side by side, each reused for page after page (a
// new tab per page cost more than the checks themselves): a page mostly
// waits for its charts to draw, so the waits overlap. A tab's events are
// charged to the page it is checking.
const TABS = 4;
function watch(page) {
  const tab = { page, current: '', pending: 0 };
  page.on('console', (message) => {
    if (message.type() === 'error') fail(tab.current, 'console error: ' + message.text());
  });
  page.on('pageerror', (error) => fail(tab.current, 'page error: ' + error.message));
  page.on('request', () => ++tab.pending);
  page.on('requestfinished', () => --tab.pending);
  page.on('requestfailed', (request) => {
    --tab.pending;
    // Moving to the next page cancels what the last one still loaded (an
    // arrow image of a sorted column); a cancelled load of a file that is
    // there is no fault. Missing files and blocked requests fail otherwise.
    const failure = request.failure();
    const url = request.url();
    if (failure && failure.errorText === 'net::ERR_ABORTED' && url.startsWith('file:') &&
        fs.existsSync(fileURLToPath(url))) {
      return;
    }
    fail(tab.current, 'failed request: ' + url + (failure ? ' (' + failure.errorText + ')' : ''));
  });
  return tab;
}

// Requests a page started late (a sorted column's arrow image) finish before
// the tab moves on; leaving would cancel them and report them as failed.
async function settle(tab) {
  const page = tab.page;
  // Styles changed by a script load their images only when the next frame
  // is drawn.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  for (let waited = 0; tab.pending > 0 && waited < 2000; waited += 10) await page.waitForTimeout(10);
}

async function checkPage(tab, name, expect) {
  const page = tab.page;
  tab.current = name;
  const file = path.join(folder, name);
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  // Scripts have run at load; two frames let a first drawing fail.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  // Charts animate for a second: each chart's animation is stopped and its
  // last frame drawn at once, so its whole drawing runs without the frames
  // between, which cost more than every other check of the page.
  const drawing = await page.evaluate(() => {
    const registry = window.Chart && window.Chart.instances ? window.Chart.instances : {};
    const errors = [];
    for (const key of Object.keys(registry)) {
      try {
        registry[key].stop().render({ duration: 0 });
      } catch (error) {
        errors.push(registry[key].canvas.id + ': ' + (error && error.message ? error.message : String(error)));
      }
    }
    return errors;
  });
  for (const error of drawing) fail(name, 'chart drawing error: ' + error);

  // The title as written, from an inert parse of the file (no script runs
  // there), against the title after load.
  const titles = await page.evaluate((source) => ({
    written: new DOMParser().parseFromString(source, 'text/html').title,
    shown: document.title,
  }), fs.readFileSync(file, 'utf8'));
  if (titles.written !== titles.shown) {
    fail(name, 'title changed after load: ' + JSON.stringify(titles.shown) + ', written ' + JSON.stringify(titles.written));
  }

  const state = await page.evaluate(() => {
    const charts = {};
    const registry = window.Chart && window.Chart.instances ? window.Chart.instances : {};
    for (const key of Object.keys(registry)) {
      const chart = registry[key];
      charts[chart.canvas.id] = {
        labels: chart.data.labels,
        datasets: chart.data.datasets.map((set) => set.label),
        data: chart.data.datasets.map((set) => set.data),
        legend: !!(chart.options.legend && chart.options.legend.display),
        width: chart.canvas.getBoundingClientRect().width,
      };
    }
    const canvases = document.querySelectorAll('canvas.chart-canvas').length;
    const ranked = Array.from(document.querySelectorAll('table.measures-ranked')).map(
      (table) => !!(window.jQuery && window.jQuery.fn.dataTable && window.jQuery.fn.dataTable.isDataTable(table)));
    // Sortable tables with a numeric "Value" column: the ones the click check
    // uses (a column of category names titled "Value" is not ordered by number).
    const valueTables = Array.from(document.querySelectorAll('table.measures-ranked')).map((table, i) => {
      if (!ranked[i] || !table.tHead || !table.tBodies.length) return false;
      const heads = Array.from(table.tHead.rows[table.tHead.rows.length - 1].cells).map((cell) => cell.textContent.trim());
      const column = heads.indexOf('Value');
      // Ordering needs at least two rows to show.
      return column >= 0 && table.tBodies[0].rows.length >= 2 && Array.from(table.tBodies[0].rows).every(
        (row) => row.cells[column] && row.cells[column].textContent.trim() !== '' &&
          !Number.isNaN(Number(row.cells[column].textContent)));
    });
    const addresses = [];
    for (const element of document.querySelectorAll('[href], [src]')) {
      for (const attribute of ['href', 'src']) {
        if (element.getAttribute(attribute) !== null) {
          addresses.push({ value: element.getAttribute(attribute),
            link: attribute === 'href' && element.tagName.toLowerCase() === 'a' });
        }
      }
    }
    return { charts, canvases, ranked, valueTables, addresses, text: document.body ? document.body.textContent : '' };
  });

  const chartIds = Object.keys(state.charts);
  if (chartIds.length !== state.canvases) fail(name, chartIds.length + ' charts for ' + state.canvases + ' canvases');
  const wanted = expect.charts || {};
  if ((perPage || expect.charts !== undefined) && !same(chartIds.slice().sort(), Object.keys(wanted).sort())) {
    fail(name, 'charts ' + JSON.stringify(chartIds) + ', expected ' + JSON.stringify(Object.keys(wanted)));
  }
  for (const id of chartIds) {
    const got = state.charts[id];
    const want = wanted[id];
    if (!(got.width > 0)) fail(name, 'chart ' + id + ' is not drawn');
    if (!want) continue;
    if (!same(got.labels, want.labels)) fail(name, 'chart ' + id + ' labels ' + JSON.stringify(got.labels));
    if (!same(got.datasets, want.datasets)) fail(name, 'chart ' + id + ' datasets ' + JSON.stringify(got.datasets));
    if (want.data !== undefined && !same(got.data, want.data)) fail(name, 'chart ' + id + ' data ' + JSON.stringify(got.data));
    if (want.legend !== undefined && got.legend !== want.legend) fail(name, 'chart ' + id + ' legend ' + got.legend);
  }
  // Every table a page marks as ranked must be sortable, whatever the
  // expectation lists; the expectation fixes how many there are.
  if (state.ranked.some((table) => !table)) {
    fail(name, 'ranked tables not made sortable ' + JSON.stringify(state.ranked));
  }
  if ((perPage || expect.ranked !== undefined) && !same(state.ranked, expect.ranked || [])) {
    fail(name, 'ranked tables ' + JSON.stringify(state.ranked) + ', expected ' + JSON.stringify(expect.ranked || []));
  }
  // Computed styles of the innermost elements whose whole text is given.
  for (const want of expect.computed || []) {
    const got = await page.evaluate(([text, property]) => {
      const all = Array.from(document.body.querySelectorAll('*')).filter((e) => e.textContent.trim() === text);
      const inner = all.filter((e) => !all.some((other) => other !== e && e.contains(other)));
      return inner.map((e) => window.getComputedStyle(e)[property]);
    }, [want.text, want.property]);
    if (got.length === 0 || got.some((value) => value !== want.value)) {
      fail(name, want.property + ' of ' + JSON.stringify(want.text) + ' is ' + JSON.stringify(got) + ', expected ' +
        want.value);
    }
  }
  for (const text of expect.texts || []) {
    if (!state.text.includes(text)) fail(name, 'text missing or turned into markup: ' + JSON.stringify(text));
  }

  // Relative addresses name files; anchors name elements of the page.
  const allowedLinks = expect.links || [];
  for (const entry of state.addresses) {
    const address = entry.value;
    if (entry.link && allowedLinks.some((prefix) => prefix !== '' && address.startsWith(prefix))) continue;
    if (/^[a-z][a-z0-9+.-]*:/i.test(address) || address.startsWith('//')) {
      fail(name, 'address leaves the folder: ' + address);
      continue;
    }
    const hash = address.indexOf('#');
    const target = hash >= 0 ? address.slice(0, hash) : address;
    const anchor = hash >= 0 ? decodeURIComponent(address.slice(hash + 1)) : '';
    const targetFile = target === '' ? file : path.join(path.dirname(file), decodeURIComponent(target));
    if (target !== '' && !fs.existsSync(targetFile)) {
      fail(name, 'missing file: ' + address);
      continue;
    }
    // "#top" is the top of any page.
    if (anchor === '' || anchor.toLowerCase() === 'top') continue;
    if (target !== '' && !/\.html?$/i.test(target)) continue;
    const found = await page.evaluate(([a, source]) => {
      const doc = source === null ? document : new DOMParser().parseFromString(source, 'text/html');
      return !!(doc.getElementById(a) || doc.getElementsByName(a).length);
    }, [anchor, target === '' ? null : fs.readFileSync(targetFile, 'utf8')]);
    if (!found) fail(name, 'missing anchor: ' + address);
  }

  // The first DataTable with a "Value" column orders it ascending on a click.
  const index = state.valueTables.indexOf(true);
  if (index >= 0) {
    const header = page.locator('table.measures-ranked').nth(index).locator('thead th', { hasText: /^Value$/ });
    await header.first().click();
    const values = await page.evaluate((i) => {
      const table = document.querySelectorAll('table.measures-ranked')[i];
      // The last header row names the columns (a comparison table has a
      // row of network names above it).
      const heads = Array.from(table.tHead.rows[table.tHead.rows.length - 1].cells).map((cell) => cell.textContent.trim());
      const column = heads.indexOf('Value');
      return Array.from(table.tBodies[0].rows).map((row) => Number(row.cells[column].textContent));
    }, index);
    const sorted = values.slice().sort((a, b) => a - b);
    if (values.length < 2 || !same(values, sorted)) fail(name, 'Value click gave ' + JSON.stringify(values));
  }
  await settle(tab);
}

const expected = pagesToCheck();

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velk-browser-'));
  let outside = 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 1000, height: 1400 },
  });
  try {
    await context.route('**/*', (route) => {
      if (route.request().url().startsWith('file:')) return route.continue();
      ++outside;
      failures.push('request leaving the machine: ' + route.request().url());
      return route.abort();
    });
    const names = Object.keys(expected).filter((name) => {
      if (fs.existsSync(path.join(folder, name))) return true;
      fail(name, 'page not written');
      return false;
    });
    const tabs = [watch(context.pages()[0] || await context.newPage())];
    // The screenshot shows the first page, taken before its tab moves on.
    if (names.length > 0) {
      await checkPage(tabs[0], names[0], expected[names[0]]);
      if (screenshot) {
        const shot = path.join(folder, 'screenshot.png');
        await tabs[0].page.screenshot({ path: shot, fullPage: true });
        console.log('screenshot: ' + shot);
      }
    }
    while (tabs.length < Math.min(TABS, names.length - 1)) tabs.push(watch(await context.newPage()));
    let next = 1;
    await Promise.all(tabs.map(async (tab) => {
      while (next < names.length) {
        const name = names[next++];
        await checkPage(tab, name, expected[name]);
      }
    }));
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const pages = Object.keys(expected).length;
  if (pages === 0) failures.push('no page to check');
  if (outside > 0) failures.push(outside + ' request(s) aborted');
  for (const failure of failures) console.log('FAIL ' + failure);
  if (failures.length === 0) console.log('browser check: ' + pages + ' page(s) work offline');
  process.exit(failures.length === 0 ? 0 : 1);
})().catch((error) => {
  console.log('FAIL ' + (error && error.stack ? error.stack : error));
  process.exit(1);
});
