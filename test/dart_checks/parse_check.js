// Fails unless every Dart file of the repository parses without an ERROR or
// a MISSING node. Usage: node parse_check.js REPOSITORY_ROOT
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const {dartParser, dartFiles, syntaxErrors, placeOf} = require('./dart_parser.js');

const root = process.argv[2];
const parser = dartParser();
const files = dartFiles(root);
let failures = 0;
for (const file of files) {
  const tree = parser.parse(fs.readFileSync(path.join(root, file), 'utf8'));
  for (const node of syntaxErrors(tree)) {
    failures += 1;
    const what = node.isMissing ? `missing ${node.type}` :
        `cannot parse ${JSON.stringify(node.text.split('\n')[0].slice(0, 60))}`;
    console.log(`${placeOf(file, node)}: ${what}`);
  }
}
if (files.length === 0) {
  console.log(`No Dart file in ${root}.`);
  process.exit(1);
}
console.log(`${files.length} Dart files, ${failures} syntax errors: ${files.join(', ')}`);
process.exit(failures === 0 ? 0 : 1);
