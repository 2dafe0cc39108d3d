// The Dart grammar for tree-sitter, and the repository's Dart files that it
// reads.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

// The exit code that tells ctest a check was skipped.
const SKIPPED = 77;

// Returns a tree-sitter parser for Dart, or ends the process as skipped when
// the packages of package-lock.json are not installed.
function dartParser() {
  let Parser;
  let Dart;
  try {
    Parser = require('@sengac/tree-sitter');
    Dart = require('@sengac/tree-sitter-dart');
  } catch (error) {
    if (error.code !== 'MODULE_NOT_FOUND') {
      throw error;
    }
    console.log(
        `Skipped: the Dart parser is not installed (${error.message.split('\n')[0]}). ` +
        `Run \`npm ci\` in ${__dirname}; scripts/test.sh does.`);
    process.exit(SKIPPED);
  }
  const parser = new Parser();
  parser.setLanguage(Dart);
  return parser;
}

// Returns the paths, relative to root, of the Dart files that git tracks or
// would track there (new files that no .gitignore hides).
function dartFiles(root) {
  const listed = childProcess.execFileSync(
      'git',
      ['ls-files', '-z', '--cached', '--others', '--exclude-standard', '--',
       '*.dart'],
      {cwd: root, encoding: 'utf8'});
  const files = new Set(listed.split('\0').filter((file) => file !== ''));
  return [...files].filter((file) => fs.existsSync(path.join(root, file)))
      .sort();
}

// Returns the innermost ERROR nodes of tree and its MISSING nodes, in the
// order of the source: an ERROR node that holds others spans what the parser
// skipped to recover, often from far before the fault.
function syntaxErrors(tree) {
  const errors = [];
  const visit = (node) => {
    const before = errors.length;
    if (node.hasError) {
      for (const child of node.children) {
        visit(child);
      }
    }
    if ((node.type === 'ERROR' && errors.length === before) || node.isMissing) {
      errors.push(node);
    }
  };
  visit(tree.rootNode);
  return errors.sort((a, b) => a.startIndex - b.startIndex);
}

// Returns "file:line:column" of node, counting from 1 as editors do.
function placeOf(file, node) {
  return `${file}:${node.startPosition.row + 1}:${node.startPosition.column + 1}`;
}

module.exports = {SKIPPED, dartParser, dartFiles, syntaxErrors, placeOf};
