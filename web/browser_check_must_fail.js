#!/usr/bin/env node
// Runs the browser check on a folder that holds a faulty page and succeeds
// only when the check fails for the expected reason: exit status 1 and a
// "FAIL" line matching the pattern.
//   node browser_check_must_fail.js <folder> <pattern>
'use strict';

const path = require('path');
const { spawnSync } = require('child_process');

const [folder, pattern] = process.argv.slice(2);
if (!folder || !pattern) {
  console.log('usage: browser_check_must_fail.js <folder> <pattern>');
  process.exit(2);
}
const run = spawnSync(process.execPath, [path.join(__dirname, 'browser_check.js'), '--no-screenshot', folder], { encoding: 'utf8' });
const output = (run.stdout || '') + (run.stderr || '');
process.stdout.write(output);
const reason = new RegExp(pattern);
const matched = output.split('\n').some((line) => line.startsWith('FAIL ') && reason.test(line));
if (run.status !== 1) {
  console.log('expected the browser check to fail with status 1, got ' + run.status);
  process.exit(1);
}
if (!matched) {
  console.log('the browser check failed, but no FAIL line matches ' + JSON.stringify(pattern));
  process.exit(1);
}
console.log('the browser check failed as expected');
