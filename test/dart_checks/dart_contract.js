// Finds the strings that Dart sources exchange with the plugin, in their
// syntactic places, and checks them against the plugin's names.
'use strict';

const {placeOf} = require('./dart_parser.js');

// The C++ constant of the plugin's method channel; every other channel it
// defines is an event channel.
const METHOD_CHANNEL = 'kChannelName';

// The calls whose first argument names something of the plugin's, and the
// kind of constant that it must be: for a channel, whether it is the method
// channel or an event channel.
const CALLS = new Map([
  ['MethodChannel', {use: 'channel', eventChannel: false}],
  ['EventChannel', {use: 'channel', eventChannel: true}],
  ['invokeMethod', {use: 'method'}],
  ['invokeListMethod', {use: 'method'}],
  ['invokeMapMethod', {use: 'method'}],
  ['MethodCall', {use: 'method'}],
  ['containsKey', {use: 'key'}],
]);

// The kinds of the plugin's names that a Dart comparison may hold: a value
// it sends, an error code, or a method name that a handler switches on.
const COMPARABLE_KINDS = new Set(['value', 'error', 'method']);

// Returns the string a plain literal holds ('a', "a", r'a', '''a'''), or
// undefined for one with interpolation, escapes or adjacent parts.
function plainString(literal) {
  const match = /^(r?)('''|"""|'|")([^]*)\2$/.exec(literal.text);
  if (match === null) {
    return undefined;
  }
  const [, raw, quote, content] = match;
  if (content.includes(quote) || (raw === '' && /[\\$]/.test(content))) {
    return undefined;
  }
  return content;
}

// Returns the expression of the first positional argument of the call that
// name (an identifier or a type name) starts, or null where the parse holds
// none right after it.
function firstArgumentOfCall(name) {
  const parent = name.parent;
  let argumentList = null;
  if (parent.type === 'const_object_expression' ||
      parent.type === 'new_expression') {
    argumentList = parent.children.find((child) => child.type === 'arguments');
  } else {
    const callee = parent.type === 'unconditional_assignable_selector' ||
        parent.type === 'conditional_assignable_selector' ? parent.parent : name;
    const next = callee.nextNamedSibling;
    if (next?.type !== 'selector') {
      return argumentOfCallReadAsComparisons(callee);
    }
    const argumentPart = next.firstNamedChild;
    argumentList = argumentPart.type === 'argument_part' ?
        argumentPart.children.find((child) => child.type === 'arguments') :
        null;
  }
  const first = argumentList?.namedChildren[0];
  return first?.type === 'argument' && first.namedChildCount === 1 ?
      first.firstNamedChild : null;
}

// The grammar reads a generic call of one argument, such as
// `await channel.invokeMethod<int>('name')`, as the comparisons
// `((await channel.invokeMethod) < int) > ('name')`. Returns that argument
// where callee, the selector or name of the method, ends the left operand of
// such comparisons, or null.
function argumentOfCallReadAsComparisons(callee) {
  let operand = callee;
  while (operand.nextNamedSibling === null && operand.parent !== null &&
         operand.parent.type !== 'relational_expression') {
    operand = operand.parent;
  }
  const typeComparison = operand.parent;
  const callComparison = typeComparison?.parent;
  const isFirstChild = (node, parent) =>
      parent?.firstNamedChild?.startIndex === node.startIndex &&
      parent.firstNamedChild.endIndex === node.endIndex;
  if (operand.nextNamedSibling?.text !== '<' ||
      typeComparison.type !== 'relational_expression' ||
      callComparison?.type !== 'relational_expression' ||
      !isFirstChild(typeComparison, callComparison)) {
    return null;
  }
  const greater = typeComparison.nextNamedSibling;
  const parenthesized = greater?.nextNamedSibling;
  if (greater?.text !== '>' ||
      parenthesized?.type !== 'parenthesized_expression' ||
      parenthesized.namedChildCount !== 1) {
    return null;
  }
  return parenthesized.firstNamedChild;
}

// Returns whether node is a name in the place of a call's callee (a
// constructor, a function or a method) rather than, say, a declaration's type
// or a name an import shows.
function isNameOfCallee(node) {
  if (node.type === 'identifier') {
    return node.parent.type !== 'combinator';
  }
  return node.type === 'type_identifier' &&
      ['const_object_expression', 'new_expression'].includes(node.parent.type);
}

// Returns {uses, problems} of one parsed file: each use is {use, value,
// place, eventChannel?} where use is 'channel', 'method', 'key' or
// 'compared'.
function findUses(file, tree) {
  const uses = [];
  const problems = [];
  const add = (use, literal, extra = {}) => {
    const value = plainString(literal);
    if (value === undefined) {
      problems.push(`${placeOf(file, literal)}: ${literal.text} is not a plain ` +
          `string literal, so it cannot be checked against the plugin's names`);
    } else {
      uses.push({use, value, place: placeOf(file, literal), ...extra});
    }
  };
  const visit = (node) => {
    const call = isNameOfCallee(node) ? CALLS.get(node.text) : undefined;
    if (call !== undefined) {
      const literal = firstArgumentOfCall(node);
      if (literal?.type === 'string_literal') {
        add(call.use, literal, {eventChannel: call.eventChannel});
      } else {
        problems.push(`${placeOf(file, node)}: the first argument of ` +
            `${node.text} here is not a string literal that this check can ` +
            'read; write the name itself as the first argument of a call, ' +
            'e.g. `await channel.invokeMethod<int>(\'name\')`');
      }
    }
    const literals =
        node.namedChildren.filter((child) => child.type === 'string_literal');
    if (node.type === 'index_selector' || node.type === 'map_pattern') {
      literals.forEach((literal) => add('key', literal));
    } else if (node.type === 'constant_pattern' ||
               node.type === 'equality_expression') {
      literals.forEach((literal) => add('compared', literal));
    }
    node.namedChildren.forEach(visit);
  };
  visit(tree.rootNode);
  return {uses, problems};
}

// Returns the values of the names of the given kinds, for messages.
function listOf(names, kinds) {
  return [...names.values()].filter(({kind}) => kinds.has(kind))
      .map(({value}) => `'${value}'`).join(', ');
}

// Returns the problems of uses against names (from readChannelNames): a
// name that differs from the plugin's, a key it never sends, a value it
// never sends. Where covered uses are given (those of the package's own
// library), it is also a problem that they leave out a channel, a key or a
// value the plugin defines.
function checkContract(names, uses, coveredUses) {
  const problems = [];
  const valuesOf = (kinds) => new Set([...names.values()]
      .filter(({kind}) => kinds.has(kind)).map(({value}) => value));
  const kindsOfUse = {
    method: new Set(['method']),
    key: new Set(['key']),
    compared: COMPARABLE_KINDS,
  };
  const wordsOfUse = {
    method: 'calls the method',
    key: 'reads the key',
    compared: 'compares with',
  };
  for (const {use, value, place, eventChannel} of uses) {
    if (use === 'channel') {
      const expected = [...names].filter(([name, {kind}]) => kind === 'channel' &&
          (name === METHOD_CHANNEL) !== eventChannel);
      if (!expected.some(([, channel]) => channel.value === value)) {
        const defined = expected.map(([name, channel]) =>
            `${name} is '${channel.value}'`).join(' and ');
        problems.push(`${place}: names the channel '${value}', where the ` +
            `plugin's ${defined === '' ? `${eventChannel ? 'event channel' :
                METHOD_CHANNEL} is not defined` : defined}`);
      }
    } else if (!valuesOf(kindsOfUse[use]).has(value)) {
      problems.push(`${place}: ${wordsOfUse[use]} '${value}', which the ` +
          `plugin never defines; it defines ${listOf(names, kindsOfUse[use])}`);
    }
  }
  if (coveredUses !== undefined) {
    const used = new Set(coveredUses.map(({use, value}) => `${use} ${value}`));
    const usesOfKind = {channel: 'channel', key: 'key', value: 'compared'};
    for (const [name, {value, kind}] of names) {
      const use = usesOfKind[kind];
      if (use !== undefined && !used.has(`${use} ${value}`)) {
        problems.push(`the package's library never uses ${name} ('${value}') ` +
            `as a ${use === 'compared' ? 'compared value' : use}`);
      }
    }
  }
  return problems;
}

module.exports = {plainString, findUses, checkContract};
