// Shows exported web pages in one headless Chromium and reports, for each page, what the tests
// judge: a screenshot, the link a click at each of some points follows, axe-core's accessibility
// violations, and every Tab stop in turn with a screenshot of it focused. Reads a job as JSON from the file named first, writes the results as
// JSON to the file named second.
//
// node check_pages.js JOB.json RESULTS.json
// JOB: {"tools": folder holding node_modules, "chromium": path,
//       "pages": [{"url", "width", "height", "shot"?: PNG path, "points"?: [[x, y], ...],
//                  "axe"?: bool, "tabs"?: PNG path prefix}]}
'use strict';

const fs = require('fs');
const path = require('path');

async function tabStops(page, prefix) {
  const stops = [];
  // The walk starts from the page itself, as a reader arriving at it does.
  await page.evaluate(() => {
    if (document.activeElement) document.activeElement.blur();
  });
  for (let i = 0; i < 400; ++i) {
    await page.keyboard.press('Tab');
    const stop = await page.evaluate(() => {
      const e = document.activeElement;
      if (!e || e === document.body || e === document.documentElement) return null;
      const r = e.getBoundingClientRect();
      const style = getComputedStyle(e);
      return {
        tag: e.tagName.toLowerCase(),
        href: e.getAttribute('href'),
        resolved: e.href || '',
        classes: e.className,
        focusVisible: e.matches(':focus-visible'),
        outlineStyle: style.outlineStyle,
        outlineWidth: style.outlineWidth,
        left: r.left, top: r.top, width: r.width, height: r.height,
      };
    });
    if (!stop) break;
    if (stops.length && stops[0].left === stop.left && stops[0].top === stop.top &&
        stops[0].href === stop.href)
      break;
    if (prefix && stop.width >= 1 && stop.height >= 1) {
      stop.shot = `${prefix}-${stops.length}.png`;
      await page.screenshot({ path: stop.shot });
    }
    stops.push(stop);
  }
  return stops;
}

async function main() {
  const job = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
  const { chromium } = require(path.join(job.tools, 'node_modules', 'playwright-core'));
  const axeSource = path.join(job.tools, 'node_modules', 'axe-core', 'axe.min.js');
  // Playwright starts Chromium with a new profile of its own in a temporary folder.
  const browser = await chromium.launch({
    executablePath: job.chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run',
           '--force-device-scale-factor=1', '--hide-scrollbars'],
  });
  const results = [];
  try {
    for (const wanted of job.pages) {
      const context = await browser.newContext({
        viewport: { width: wanted.width, height: wanted.height }, deviceScaleFactor: 1 });
      const page = await context.newPage();
      const result = { url: wanted.url };
      try {
        await page.goto(wanted.url, { waitUntil: 'load' });
        await page.evaluate(() => document.fonts.ready);
        result.fonts = await page.evaluate(
          () => [...document.fonts].map((f) => ({ family: f.family, status: f.status })));
        if (wanted.shot) await page.screenshot({ path: wanted.shot });
        if (wanted.points) {
          // The browser's own hit testing: what a click there would follow.
          result.links = await page.evaluate((points) => points.map(([x, y]) => {
            const hit = document.elementFromPoint(x, y);
            const link = hit && hit.closest('a');
            return link ? link.href : '';
          }), wanted.points);
        }
        if (wanted.axe) {
          await page.addScriptTag({ path: axeSource });
          const axe = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
          result.violations = axe.violations.map((v) => ({
            id: v.id, impact: v.impact, help: v.help,
            nodes: v.nodes.map((n) => ({ html: n.html, impact: n.impact })),
          }));
        }
        if (wanted.tabs !== undefined) result.tabStops = await tabStops(page, wanted.tabs);
      } catch (error) {
        result.error = String(error);
      }
      results.push(result);
      await context.close();
    }
  } finally {
    await browser.close();
  }
  fs.writeFileSync(process.argv[3], JSON.stringify(results));
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
