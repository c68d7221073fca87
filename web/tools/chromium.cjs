'use strict';
// Debian's headless Chromium under puppeteer-core, with a profile and a HOME
// of its own in a temporary folder that close() removes again.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.QZT38_CHROMIUM || '/usr/bin/chromium';

// `protocolTimeout` bounds each call into the page (ms).
async function launchChromium({ protocolTimeout = 30000 } = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'qzt38-chromium-'));
  // Chromium's sandbox refuses to run as root.
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      userDataDir: path.join(home, 'profile'),
      args: [...(asRoot ? ['--no-sandbox'] : []), '--no-first-run', '--disable-gpu', '--disable-dev-shm-usage'],
      env: {
        ...process.env,
        HOME: home,
        XDG_CONFIG_HOME: path.join(home, 'config'),
        XDG_CACHE_HOME: path.join(home, 'cache'),
        TMPDIR: home,
        DBUS_SESSION_BUS_ADDRESS: 'disabled:',
      },
      timeout: 30000,
      protocolTimeout,
    });
  } catch (error) {
    fs.rmSync(home, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    async close() {
      try {
        await browser.close();
      } finally {
        fs.rmSync(home, { recursive: true, force: true });
      }
    },
  };
}

module.exports = { launchChromium };
