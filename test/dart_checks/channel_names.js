// The names the plugin's C++ defines for the channel: the string constants of
// src/channel_names.h, each placed by the ending of its name.
'use strict';

// What each ending of a constant's name says the string is.
const KINDS_BY_ENDING = [
  ['ChannelName', 'channel'],
  ['Method', 'method'],
  ['Key', 'key'],
  ['Type', 'value'],
  ['Change', 'value'],
  ['Error', 'error'],
  // An error's text, which Dart shows but never compares.
  ['Message', 'text'],
];

const CONSTANT = /inline\s+constexpr\s+char\s+(\w+)\s*\[\]\s*=\s*((?:"[^"\n]*"\s*)+);/g;

// Returns {names, problems}: names maps each constant's C++ name to
// {value, kind}; problems lists what could not be read.
function readChannelNames(header) {
  const names = new Map();
  const problems = [];
  for (const [, name, literals] of header.matchAll(CONSTANT)) {
    const value = [...literals.matchAll(/"([^"\n]*)"/g)]
        .map(([, text]) => text).join('');
    const ending = KINDS_BY_ENDING.find(([suffix]) => name.endsWith(suffix));
    if (value.includes('\\')) {
      problems.push(`${name} has an escape sequence, which this check does not read`);
    } else if (ending === undefined) {
      problems.push(
          `${name} ends in none of ${KINDS_BY_ENDING.map(([suffix]) => suffix).join(', ')}, ` +
          'so this check cannot tell whether it is a channel, a method, a key or a value');
    } else {
      names.set(name, {value, kind: ending[1]});
    }
  }
  if (names.size === 0 && problems.length === 0) {
    problems.push('defines no `inline constexpr char kName[] = "...";`');
  }
  return {names, problems};
}

module.exports = {readChannelNames};
