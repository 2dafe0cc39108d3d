// Fails unless the Dart files outside the package's library use its names
// as it declares them (names, arguments, overrides, nothing deprecated), and
// no Dart file imports what another of its imports provides.
// Usage: node api_check.js REPOSITORY_ROOT
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const {dartParser, dartFiles} = require('./dart_parser.js');
const {readLibrary, checkUses, problemsOfImports} = require('./dart_api.js');

// The package's own library, whose declarations the other files use.
const LIBRARY = 'lib/';

const root = process.argv[2];
const parser = dartParser();
const parsed = dartFiles(root).map((file) =>
  [file, parser.parse(fs.readFileSync(path.join(root, file), 'utf8'))]);
const library = readLibrary(parsed.filter(([file]) => file.startsWith(LIBRARY)));
const problems = [];
if (library.classes.size === 0) {
  problems.push(`no Dart file under ${LIBRARY} declares a public class`);
}
for (const [file, tree] of parsed) {
  problems.push(...problemsOfImports(file, tree));
  if (!file.startsWith(LIBRARY)) {
    problems.push(...checkUses(file, tree, library));
  }
}
for (const problem of problems) {
  console.log(problem);
}
console.log(`${parsed.length} Dart files against the ${library.classes.size} ` +
    `classes and ${library.functions.size} functions of ${LIBRARY}: ` +
    `${problems.length} problems`);
process.exit(problems.length === 0 ? 0 : 1);
