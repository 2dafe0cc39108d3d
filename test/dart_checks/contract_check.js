// Fails unless the repository's Dart sources name the plugin's channels,
// methods, keys and values exactly as its C++ defines them, and the package's
// library uses each channel, key and value.
// Usage: node contract_check.js REPOSITORY_ROOT CHANNEL_NAMES_HEADER
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const {readChannelNames} = require('./channel_names.js');
const {dartParser, dartFiles, syntaxErrors} = require('./dart_parser.js');
const {findUses, checkContract} = require('./dart_contract.js');

// The package's own library, which must use every name the plugin sends.
const LIBRARY = 'lib/';

const [root, header] = process.argv.slice(2);
const parser = dartParser();
const {names, problems} = readChannelNames(fs.readFileSync(header, 'utf8'));
const uses = [];
const libraryUses = [];
for (const file of dartFiles(root)) {
  const tree = parser.parse(fs.readFileSync(path.join(root, file), 'utf8'));
  if (syntaxErrors(tree).length > 0) {
    problems.push(`${file}: does not parse, so its names cannot be checked`);
  }
  const found = findUses(file, tree);
  problems.push(...found.problems);
  uses.push(...found.uses);
  if (file.startsWith(LIBRARY)) {
    libraryUses.push(...found.uses);
  }
}
if (libraryUses.length === 0) {
  problems.push(`no Dart file under ${LIBRARY} uses any of the plugin's names`);
}
problems.push(...checkContract(names, uses, libraryUses));
for (const problem of problems) {
  console.log(problem);
}
console.log(`${uses.length} names read from the Dart sources against ` +
    `${names.size} of ${path.basename(header)}: ${problems.length} problems`);
process.exit(problems.length === 0 ? 0 : 1);
