// Reads the declarations of the package's library and resolves, as the
// analyzer would, what other Dart files do with them: each name used of a
// class, a function or a member the library declares, the arguments of each
// call of them, the fields a pattern reads, what a class that extends or
// implements one of them overrides and leaves out, whether a switch
// expression over one of its enums or sealed classes matches every value,
// and uses of what the library has deprecated. A name reached through a
// type that neither the library nor the file declares (Flutter's, say) is
// not checked.
'use strict';

const {placeOf} = require('./dart_parser.js');

// What every Dart object has, so that no class needs to declare it.
const OBJECT_MEMBERS = new Map([
  ['toString', {kind: 'method', params: {required: 0, max: 0, named: new Map()}}],
  ['noSuchMethod', {kind: 'method', params: {required: 1, max: 1, named: new Map()}}],
  ['hashCode', {kind: 'getter', type: 'int'}],
  ['runtimeType', {kind: 'getter', type: 'Type'}],
]);

// What every enum value has besides Object's members.
const ENUM_MEMBERS = new Map([
  ['index', {kind: 'getter', type: 'int'}],
  ['name', {kind: 'getter', type: 'String'}],
]);

// A lookup whose answer depends on a type that this check does not know.
const UNKNOWN = Symbol('unknown');

// The parents of an identifier that names a member, a parameter or a field
// rather than referring to a declaration in scope.
const MEMBER_NAME_PARENTS = new Set([
  'unconditional_assignable_selector', 'conditional_assignable_selector',
  'label', 'constructor_param', 'super_formal_parameter', 'combinator',
  'object_pattern',
]);

// The nodes that declare a member of a class with the signature they hold.
const MEMBER_HOLDERS = new Set(['declaration', 'method_signature']);

// Returns the named children of node of the given type.
function childrenOfType(node, type) {
  return node.namedChildren.filter((child) => child.type === type);
}

// Returns whether the annotations right before node, in its parent, hold one
// named name.
function isAnnotated(node, names) {
  for (let sibling = node.previousNamedSibling;
    sibling?.type === 'annotation'; sibling = sibling.previousNamedSibling) {
    if (names.includes(sibling.childForFieldName('name')?.text)) {
      return true;
    }
  }
  return false;
}

// Returns whether node is annotated as deprecated.
function isDeprecated(node) {
  return isAnnotated(node, ['Deprecated', 'deprecated']);
}

// Returns the name of a type as written (`List<int>?` is `List`), or null.
function baseOfType(text) {
  return text === undefined || text === null ? null :
    /^[\w$]+/.exec(text)?.[0] ?? null;
}

// Returns the type that node, a declaration or a signature, names first
// among its own children, as text, or null.
function declaredType(node) {
  return node.namedChildren.find((child) => child.type === 'type_identifier')
      ?.text ?? null;
}

// Returns the name a formal parameter declares.
function parameterName(parameter) {
  const name = parameter.childForFieldName('name');
  if (name !== null) {
    return name.text;
  }
  const field = parameter.namedChildren.find((child) =>
    ['constructor_param', 'super_formal_parameter'].includes(child.type));
  return (field ?? parameter).namedChildren
      .filter((child) => child.type === 'identifier').at(-1)?.text;
}

// Returns the parameters of a formal_parameter_list: {required, max, named}
// where named maps each named parameter to whether it is required.
function parametersOf(list) {
  const params = {required: 0, max: 0, named: new Map()};
  if (list === null || list === undefined) {
    return params;
  }
  for (const child of list.namedChildren) {
    if (child.type === 'formal_parameter') {
      params.required += 1;
      params.max += 1;
    } else if (child.type === 'optional_formal_parameters') {
      const named = child.child(0).type === '{';
      for (const parameter of childrenOfType(child, 'formal_parameter')) {
        if (named) {
          params.named.set(parameterName(parameter),
              parameter.previousSibling?.type === 'required');
        } else {
          params.max += 1;
        }
      }
    }
  }
  return params;
}

// Returns the signature's formal_parameter_list.
function parameterListOf(signature) {
  return signature.childForFieldName('parameters') ??
      signature.namedChildren.find((child) => child.type === 'formal_parameter_list');
}

// Returns the class or enum that node declares: {name, place, isAbstract,
// isSealed, isEnum, superclass, interfaces, supertypes (the superclass, its
// mixins and the interfaces), members, constructors, overrides,
// deprecated}.
function readClass(file, node) {
  const name = node.childForFieldName('name').text;
  const cls = {
    name,
    place: placeOf(file, node),
    isAbstract: node.namedChildren.some((child) =>
      child.type === 'abstract' || child.type === 'sealed'),
    isSealed: node.namedChildren.some((child) => child.type === 'sealed'),
    isEnum: node.type === 'enum_declaration',
    superclass: null,
    interfaces: [],
    supertypes: [],
    members: new Map(),
    constructors: new Map(),
    overrides: [],
    deprecated: isDeprecated(node),
  };
  const superclass = node.childForFieldName('superclass');
  if (superclass !== null) {
    const [extended, ...mixins] = superclass.descendantsOfType('type_identifier')
        .filter((type) => type.parent.type !== 'type_arguments');
    cls.superclass = extended?.text ?? null;
    cls.supertypes.push(...[extended, ...mixins].filter(Boolean).map((type) => type.text));
  }
  const interfaces = node.childForFieldName('interfaces');
  if (interfaces !== null) {
    cls.interfaces = childrenOfType(interfaces, 'type_identifier').map((type) => type.text);
    cls.supertypes.push(...cls.interfaces);
  }
  const body = node.childForFieldName('body');
  for (const constant of body === null ? [] : childrenOfType(body, 'enum_constant')) {
    cls.members.set(constant.childForFieldName('name').text,
        {kind: 'field', isStatic: true, type: name, deprecated: isDeprecated(constant)});
  }
  for (const holder of body === null ? [] : body.namedChildren) {
    if (MEMBER_HOLDERS.has(holder.type)) {
      readMember(file, cls, holder);
    }
  }
  if (cls.constructors.size === 0 && !cls.isEnum) {
    cls.constructors.set('', {params: parametersOf(null), isFactory: false});
  }
  return cls;
}

// Adds the member or constructor that holder declares to cls.
function readMember(file, cls, holder) {
  const isStatic = holder.children.some((child) => child.type === 'static');
  const hasBody = holder.type === 'method_signature' ||
      holder.children.some((child) => child.type === 'external');
  const deprecated = isDeprecated(holder);
  const signature = holder.firstNamedChild;
  const add = (name, member) => {
    cls.members.set(name, {isStatic, deprecated, isAbstract: !hasBody, ...member});
    if (isAnnotated(holder, ['override'])) {
      cls.overrides.push({name, place: placeOf(file, holder)});
    }
  };
  switch (signature.type) {
    case 'constructor_signature':
    case 'constant_constructor_signature':
    case 'factory_constructor_signature':
    case 'redirecting_factory_constructor_signature': {
      const names = childrenOfType(signature, 'identifier');
      cls.constructors.set(names.length > 1 ? names[1].text : '', {
        params: parametersOf(parameterListOf(signature)),
        isFactory: signature.type.includes('factory'),
        deprecated,
      });
      return;
    }
    case 'function_signature':
      add(signature.childForFieldName('name').text, {
        kind: 'method',
        type: declaredType(signature),
        params: parametersOf(parameterListOf(signature)),
      });
      return;
    case 'getter_signature':
      add(signature.childForFieldName('name').text,
          {kind: 'getter', type: declaredType(signature)});
      return;
    case 'setter_signature':
    case 'operator_signature':
      return;
  }
  const type = declaredType(holder);
  for (const list of holder.namedChildren.filter((child) =>
    ['initialized_identifier_list', 'static_final_declaration_list'].includes(child.type))) {
    for (const declared of list.namedChildren) {
      // A field is a concrete getter, and setter, wherever it is declared.
      cls.members.set(declared.firstNamedChild.text,
          {kind: 'field', isStatic, deprecated, isAbstract: false, type});
      if (isAnnotated(holder, ['override'])) {
        cls.overrides.push({name: declared.firstNamedChild.text, place: placeOf(file, holder)});
      }
    }
  }
}

// Returns the declarations of one parsed file: {classes, functions} by name,
// each function {kind: 'method' or 'getter', type, params, deprecated}.
function readDeclarations(file, tree) {
  const classes = new Map();
  const functions = new Map();
  for (const node of tree.rootNode.namedChildren) {
    if (node.type === 'class_definition' || node.type === 'enum_declaration') {
      const cls = readClass(file, node);
      classes.set(cls.name, cls);
    } else if (node.type === 'function_signature') {
      functions.set(node.childForFieldName('name').text, {
        kind: 'method',
        type: declaredType(node),
        params: parametersOf(parameterListOf(node)),
        deprecated: isDeprecated(node),
      });
    } else if (node.type === 'getter_signature') {
      functions.set(node.childForFieldName('name').text,
          {kind: 'getter', type: declaredType(node), deprecated: isDeprecated(node)});
    }
  }
  return {classes, functions};
}

// Returns the public declarations of the library's parsed files, given as
// [file, tree] pairs.
function readLibrary(parsedFiles) {
  const library = {classes: new Map(), functions: new Map()};
  for (const [file, tree] of parsedFiles) {
    const {classes, functions} = readDeclarations(file, tree);
    for (const [name, cls] of classes) {
      if (!name.startsWith('_')) {
        library.classes.set(name, cls);
      }
    }
    for (const [name, fn] of functions) {
      if (!name.startsWith('_')) {
        library.functions.set(name, fn);
      }
    }
  }
  return library;
}

// Returns a resolver of names against the library's and the file's own
// classes: member(cls, name) is the member, null where there is none, or
// UNKNOWN where a supertype is of neither.
function classResolver(library, fileClasses) {
  const classNamed = (name) => fileClasses.get(name) ?? library.classes.get(name) ?? null;
  const member = (cls, name, seen = new Set()) => {
    if (seen.has(cls.name)) {
      return null;
    }
    seen.add(cls.name);
    const own = cls.members.get(name);
    if (own !== undefined && !own.isStatic) {
      return own;
    }
    let unknown = false;
    for (const supertype of cls.supertypes) {
      const superclass = classNamed(supertype);
      const found = superclass === null ? UNKNOWN : member(superclass, name, seen);
      if (found === UNKNOWN) {
        unknown = true;
      } else if (found !== null) {
        return found;
      }
    }
    if (cls.isEnum && ENUM_MEMBERS.has(name)) {
      return ENUM_MEMBERS.get(name);
    }
    return OBJECT_MEMBERS.get(name) ?? (unknown ? UNKNOWN : null);
  };
  return {classNamed, member};
}

// Returns how many positional arguments params takes, as a message says it.
function countOf(params) {
  const count = params.required === params.max ? `${params.required}` :
    `${params.required} to ${params.max}`;
  return `${count} positional argument${params.max === 1 ? '' : 's'}`;
}

// Returns the problems of a call's arguments against params; what names the
// function or constructor called.
function problemsOfArguments(file, argumentsNode, params, what) {
  const problems = [];
  const positional = childrenOfType(argumentsNode, 'argument').length;
  const named = childrenOfType(argumentsNode, 'named_argument')
      .map((argument) => argument.namedChildren[0].namedChildren[0].text);
  const place = placeOf(file, argumentsNode);
  if (positional < params.required || positional > params.max) {
    problems.push(`${place}: ${what} takes ${countOf(params)}, not ${positional}`);
  }
  for (const name of named) {
    if (!params.named.has(name)) {
      problems.push(`${place}: ${what} has no named parameter ${name}`);
    }
  }
  for (const [name, required] of params.named) {
    if (required && !named.includes(name)) {
      problems.push(`${place}: ${what} needs the named argument ${name}`);
    }
  }
  return problems;
}

// Returns the assignable selector or argument part that node, a sibling in
// a chain of selectors, holds, or null where node ends the chain.
function partOfChain(node) {
  if (node?.type === 'selector') {
    return node.firstNamedChild;
  }
  return ['unconditional_assignable_selector', 'conditional_assignable_selector']
      .includes(node?.type) ? node : null;
}

// Returns the range [start, end) in which a declaration of node is seen.
function scopeOf(node) {
  if (node.type === 'formal_parameter') {
    let signature = node.parent;
    while (signature.type === 'formal_parameter_list' ||
           signature.type === 'optional_formal_parameters') {
      signature = signature.parent;
    }
    if (signature.type === 'function_expression') {
      return [signature.startIndex, signature.endIndex];
    }
    const holder = MEMBER_HOLDERS.has(signature.parent.type) ? signature.parent : signature;
    const body = holder.nextNamedSibling;
    return [holder.startIndex,
      body?.type === 'function_body' ? body.endIndex : holder.parent.endIndex];
  }
  if (node.type === 'for_loop_parts') {
    return [node.parent.startIndex, node.parent.endIndex];
  }
  let scope = node.parent;
  while (!['block', 'class_body', 'program', 'switch_expression_case',
    'switch_statement_case', 'if_statement'].includes(scope.type)) {
    scope = scope.parent;
  }
  return [node.startIndex, scope.endIndex];
}

// Returns the variables, parameters and fields that the file declares:
// {name, type, value, start, end} with type the written type or null, and
// value the initializer of a variable without one.
function localDeclarations(tree) {
  const declarations = [];
  const add = (node, nameNode, value = null) => {
    const [start, end] = scopeOf(node);
    declarations.push({name: nameNode.text, type: declaredType(node), value, start, end});
  };
  const visit = (node) => {
    if (node.type === 'formal_parameter' && node.childForFieldName('name') !== null) {
      add(node, node.childForFieldName('name'));
    } else if (node.type === 'initialized_variable_definition' ||
               node.type === 'for_loop_parts') {
      const name = node.childForFieldName('name');
      if (name !== null) {
        const values = node.childrenForFieldName('value');
        add(node, name, node.type === 'for_loop_parts' ? null : values);
      }
    } else if (node.type === 'variable_pattern') {
      const name = node.namedChildren.find((child) => child.type === 'identifier');
      if (name !== undefined) {
        add(node, name);
      }
    } else if (['static_final_declaration_list', 'initialized_identifier_list']
        .includes(node.type) && node.parent.type === 'program') {
      let typeNode = node.previousNamedSibling;
      while (['type_arguments', 'nullable_type'].includes(typeNode?.type)) {
        typeNode = typeNode.previousNamedSibling;
      }
      for (const declared of node.namedChildren) {
        declarations.push({
          name: declared.firstNamedChild.text,
          type: typeNode?.type === 'type_identifier' ? typeNode.text : null,
          value: declared.namedChildren.slice(1),
          start: node.parent.startIndex,
          end: node.parent.endIndex,
        });
      }
    } else if (node.type === 'declaration' && node.parent.type === 'class_body') {
      for (const list of childrenOfType(node, 'initialized_identifier_list')) {
        for (const declared of list.namedChildren) {
          const [start, end] = [node.parent.startIndex, node.parent.endIndex];
          declarations.push({name: declared.firstNamedChild.text,
            type: declaredType(node), value: null, start, end});
        }
      }
    }
    node.namedChildren.forEach(visit);
  };
  visit(tree.rootNode);
  return declarations;
}

// Returns the problems of one parsed file outside the library against the
// library's declarations (from readLibrary).
function checkUses(file, tree, library) {
  const problems = [];
  const own = readDeclarations(file, tree);
  const {classNamed, member} = classResolver(library, own.classes);
  const declarations = localDeclarations(tree);
  const noteDeprecated = (place, entity, name) => {
    if (entity?.deprecated) {
      problems.push(`${place}: ${name} is deprecated`);
    }
  };
  const inferring = new Set();

  // Returns the state that a value of the written type is: an instance of a
  // class this check knows, or null.
  const instanceOf = (type) => {
    const cls = classNamed(baseOfType(type));
    return cls === null ? null : {kind: 'instance', cls};
  };

  // Returns the state of the name that node, the start of a chain, uses,
  // reporting a deprecated one when report is set.
  const stateOfName = (node, report) => {
    const seen = declarations.filter(({name, start, end}) => name === node.text &&
        start <= node.startIndex && node.startIndex < end);
    if (seen.length > 0) {
      const nearest = seen.reduce((a, b) => (b.start >= a.start ? b : a));
      if (nearest.type !== null) {
        return instanceOf(nearest.type);
      }
      if (nearest.value === null || nearest.value.length === 0 ||
          inferring.has(nearest)) {
        return null;
      }
      inferring.add(nearest);
      const state = stateOfChain(nearest.value[0], nearest.value.slice(1), false);
      inferring.delete(nearest);
      return state?.kind === 'instance' ? state : null;
    }
    const cls = classNamed(node.text);
    if (cls !== null) {
      if (report) {
        noteDeprecated(placeOf(file, node), cls, node.text);
      }
      return {kind: 'static', cls};
    }
    const fn = own.functions.get(node.text) ?? library.functions.get(node.text);
    if (fn !== undefined) {
      if (report) {
        noteDeprecated(placeOf(file, node), fn, node.text);
      }
      return fn.kind === 'method' ?
        {kind: 'callable', params: fn.params, type: fn.type, what: node.text} :
        instanceOf(fn.type);
    }
    return null;
  };

  // Returns the state after the chain of first and parts, reporting what
  // does not resolve when report is set.
  const stateOfChain = (first, parts, report) => {
    let state = first.type === 'identifier' ? stateOfName(first, report) : null;
    for (const sibling of parts) {
      const part = partOfChain(sibling);
      if (state === null || part === null) {
        return state;
      }
      const place = placeOf(file, part);
      if (part.type === 'argument_part') {
        const args = part.namedChildren.find((child) => child.type === 'arguments');
        if (state.kind === 'static') {
          const constructor = state.cls.constructors.get('');
          if (constructor === undefined) {
            if (report) {
              problems.push(`${place}: ${state.cls.name} has no unnamed constructor`);
            }
            return null;
          }
          if (report && args !== undefined) {
            if (state.cls.isAbstract && !constructor.isFactory) {
              problems.push(`${place}: ${state.cls.name} is abstract, so it cannot be made`);
            }
            problems.push(...problemsOfArguments(file, args, constructor.params, state.cls.name));
          }
          state = {kind: 'instance', cls: state.cls};
        } else if (state.kind === 'callable') {
          if (report && args !== undefined) {
            problems.push(...problemsOfArguments(file, args, state.params, state.what));
          }
          state = instanceOf(state.type);
        } else {
          return null;
        }
        continue;
      }
      const nameNode = part.namedChildren.find((child) => child.type === 'identifier');
      if (nameNode === undefined || state.kind === 'callable') {
        return null;
      }
      const name = nameNode.text;
      if (state.kind === 'static') {
        const {cls} = state;
        const constructor = cls.constructors.get(name);
        const found = cls.members.get(name);
        if (constructor !== undefined) {
          if (report) {
            noteDeprecated(place, constructor, `${cls.name}.${name}`);
          }
          state = {kind: 'callable', params: constructor.params, type: cls.name,
            what: `${cls.name}.${name}`};
        } else if (found !== undefined && found.isStatic) {
          if (report) {
            noteDeprecated(place, found, `${cls.name}.${name}`);
          }
          state = found.kind === 'method' ?
            {kind: 'callable', params: found.params, type: found.type,
              what: `${cls.name}.${name}`} :
            instanceOf(found.type);
        } else if (cls.isEnum && name === 'values') {
          return null;
        } else {
          if (report) {
            problems.push(`${place}: ${cls.name} has no static member or ` +
                `constructor named ${name}`);
          }
          return null;
        }
        continue;
      }
      const found = member(state.cls, name);
      if (found === UNKNOWN) {
        return null;
      }
      if (found === null) {
        if (report) {
          problems.push(`${place}: ${state.cls.name} has no member named ${name}`);
        }
        return null;
      }
      if (report) {
        noteDeprecated(place, found, `${state.cls.name}.${name}`);
      }
      state = found.kind === 'method' ?
        {kind: 'callable', params: found.params, type: found.type,
          what: `${state.cls.name}.${name}`} :
        instanceOf(found.type);
    }
    return state;
  };

  const visit = (node) => {
    if (node.type === 'identifier' && partOfChain(node.nextNamedSibling) !== null &&
        partOfChain(node.previousNamedSibling) === null &&
        !MEMBER_NAME_PARENTS.has(node.parent.type)) {
      const parts = [];
      for (let next = node.nextNamedSibling; partOfChain(next) !== null;
        next = next.nextNamedSibling) {
        parts.push(next);
      }
      stateOfChain(node, parts, true);
    } else if (node.type === 'identifier' && library.functions.get(node.text)?.deprecated &&
               !own.functions.has(node.text) && !MEMBER_NAME_PARENTS.has(node.parent.type) &&
               node.parent.childForFieldName('name')?.id !== node.id &&
               !declarations.some(({name, start, end}) => name === node.text &&
                   start <= node.startIndex && node.startIndex < end)) {
      problems.push(`${placeOf(file, node)}: ${node.text} is deprecated`);
    } else if (node.type === 'const_object_expression' || node.type === 'new_expression') {
      const type = node.namedChildren.find((child) => child.type === 'type_identifier');
      const cls = type === undefined ? null : classNamed(type.text);
      const named = node.namedChildren.find((child) => child.type === 'identifier');
      const args = node.namedChildren.find((child) => child.type === 'arguments');
      const constructor = cls?.constructors.get(named?.text ?? '');
      const what = named === undefined ? type?.text : `${type.text}.${named.text}`;
      if (cls !== null && constructor === undefined) {
        problems.push(`${placeOf(file, node)}: ${cls.name} has no constructor ` +
            `named ${named?.text ?? '(unnamed)'}`);
      } else if (cls !== null && args !== undefined) {
        if (cls.isAbstract && !constructor.isFactory) {
          problems.push(`${placeOf(file, node)}: ${cls.name} is abstract, so it cannot be made`);
        }
        noteDeprecated(placeOf(file, node), constructor, what);
        problems.push(...problemsOfArguments(file, args, constructor.params, what));
      }
    } else if (node.type === 'switch_expression') {
      problems.push(...problemsOfExhaustiveness(file, node, {classNamed, member}, library));
    } else if (node.type === 'object_pattern') {
      const type = node.namedChildren.find((child) => child.type === 'type_identifier');
      const cls = type === undefined ? null : classNamed(type.text);
      for (const child of cls === null ? [] : node.namedChildren) {
        const name = child.type === 'identifier' ? child :
          child.type === 'variable_pattern' && child.previousSibling?.type === ':' &&
              child.previousSibling.previousSibling?.type !== 'identifier' ?
            child.namedChildren.find((part) => part.type === 'identifier') : undefined;
        if (name !== undefined && member(cls, name.text) === null) {
          problems.push(`${placeOf(file, name)}: ${cls.name} has no member named ${name.text}`);
        }
      }
    }
    node.namedChildren.forEach(visit);
  };
  visit(tree.rootNode);
  problems.push(...problemsOfSubclasses(own.classes, classNamed, member));
  return problems;
}

// Returns whether the object pattern matches every object of its class
// (each field it reads bound to a variable of the field's own type, or to
// none), false where a field must hold a constant or a narrower type, or
// null where this check cannot tell. typeOfField(className, field) is the
// declared type of a field, or null.
function wholeObjectPattern(pattern, className, typeOfField) {
  let whole = true;
  for (const part of pattern.namedChildren.slice(1)) {
    if (part.type === 'identifier') {
      continue;
    }
    if (part.type === 'constant_pattern') {
      whole = false;
      continue;
    }
    if (part.type !== 'variable_pattern') {
      return null;
    }
    const type = part.namedChildren.find((inner) => inner.type === 'type_identifier');
    const label = part.previousNamedSibling?.type === 'identifier' ?
      part.previousNamedSibling :
      part.namedChildren.find((inner) => inner.type === 'identifier');
    const declared = typeOfField(className, label?.text);
    if (type !== undefined && declared !== null && baseOfType(declared) !== type.text) {
      whole = false;
    }
  }
  return whole;
}

// Returns what one case of a switch covers: {wildcard} for a case that
// matches anything, {classes, values} for the classes its unguarded
// patterns match whole and the enum values they name, or null for a case
// this check cannot judge.
function coverageOfCase(switchCase, typeOfField) {
  const covered = {wildcard: false, classes: [], values: [], refutable: false};
  let guarded = false;
  for (const child of switchCase.children) {
    if (child.type === 'when') {
      guarded = true;
      break;
    }
    if (child.type === '=>' || child.type === ':') {
      break;
    }
    if (!child.isNamed || child.type === 'case_builtin' ||
        child.type === 'logical_or_operator') {
      continue;
    }
    const type = child.namedChildren.find((part) => part.type === 'type_identifier');
    if ((child.type === 'constant_pattern' && child.text === '_') ||
        (child.type === 'variable_pattern' && type === undefined)) {
      covered.wildcard = true;
    } else if (child.type === 'constant_pattern' &&
               child.firstNamedChild?.type === 'qualified') {
      covered.values.push(child.firstNamedChild.text);
    } else if (child.type === 'variable_pattern') {
      covered.classes.push(type.text);
    } else if (child.type === 'object_pattern') {
      const whole = wholeObjectPattern(child, type.text, typeOfField);
      if (whole === null) {
        return null;
      }
      if (whole) {
        covered.classes.push(type.text);
      } else {
        covered.refutable = true;
      }
    } else {
      return null;
    }
  }
  if (guarded) {
    return {wildcard: false, classes: [], values: [], refutable: true};
  }
  return covered;
}

// Returns the problems of a switch expression over an enum or a sealed class
// of the library, whose cases must between them match every value: the
// enum values or the subclasses that no case matches.
function problemsOfExhaustiveness(file, node, {classNamed, member}, library) {
  const typeOfField = (className, field) => {
    const cls = classNamed(className);
    const found = cls === null ? null : member(cls, field);
    return found === null || found === UNKNOWN ? null : found.type ?? null;
  };
  const cases = node.namedChildren.filter((child) => child.type === 'switch_expression_case')
      .map((switchCase) => coverageOfCase(switchCase, typeOfField));
  if (cases.length === 0 || cases.some((covered) => covered === null || covered.wildcard)) {
    return [];
  }
  const values = cases.flatMap((covered) => covered.values);
  const classes = cases.flatMap((covered) => covered.classes);
  const refutable = cases.some((covered) => covered.refutable);
  const place = placeOf(file, node);
  if (values.length > 0 && classes.length === 0) {
    const enumNames = new Set(values.map((value) => value.split('.')[0]));
    const cls = enumNames.size === 1 ? classNamed([...enumNames][0]) : null;
    if (cls === null || !cls.isEnum || !library.classes.has(cls.name)) {
      return [];
    }
    const missing = [...cls.members].filter(([, member]) => member.type === cls.name &&
        member.isStatic && member.kind === 'field')
        .map(([name]) => `${cls.name}.${name}`)
        .filter((value) => !values.includes(value));
    return missing.length === 0 ? [] :
      [`${place}: the switch matches no case for ${missing.join(', ')}`];
  }
  if (values.length > 0 || (classes.length === 0 && !refutable)) {
    return [];
  }
  const first = node.namedChildren.find((child) => child.type === 'switch_expression_case')
      ?.descendantsOfType('type_identifier')[0]?.text;
  let root = classNamed(first);
  while (root !== null && !root.isSealed) {
    root = root.superclass === null ? null : classNamed(root.superclass);
  }
  if (root === null || !library.classes.has(root.name)) {
    return [];
  }
  const subclassesOf = (cls) => [...library.classes.values()]
      .filter((other) => other.supertypes.includes(cls.name));
  const missing = [];
  const visit = (cls) => {
    if (classes.includes(cls.name)) {
      return;
    }
    const subclasses = subclassesOf(cls);
    if (!cls.isSealed || subclasses.length === 0) {
      missing.push(cls.name);
    } else {
      subclasses.forEach(visit);
    }
  };
  visit(root);
  return missing.length === 0 ? [] :
    [`${place}: the switch matches no case for ${missing.join(', ')} of ${root.name}`];
}

// Returns the problems of the file's classes that extend or implement
// classes this check knows: an override of nothing, and a concrete class
// that leaves out what it must implement.
function problemsOfSubclasses(fileClasses, classNamed, member) {
  const problems = [];
  for (const cls of fileClasses.values()) {
    const supertypes = cls.supertypes.map(classNamed);
    if (supertypes.length === 0 || supertypes.some((supertype) => supertype === null)) {
      continue;
    }
    for (const {name, place} of cls.overrides) {
      const inherited = supertypes.map((supertype) => member(supertype, name));
      if (inherited.every((found) => found === null) && !OBJECT_MEMBERS.has(name)) {
        problems.push(`${place}: ${cls.name}.${name} overrides nothing: ` +
            `${cls.supertypes.join(', ')} has no member named ${name}`);
      }
    }
    if (cls.isAbstract) {
      continue;
    }
    const missing = [...requiredMembers(cls, classNamed)]
        .filter((name) => !hasConcrete(cls, name, classNamed));
    if (missing.length > 0) {
      problems.push(`${cls.place}: ${cls.name} does not implement ` +
          `${missing.join(', ')} of ${cls.supertypes.join(', ')}`);
    }
  }
  return problems;
}

// Returns the names of the instance members that a concrete cls must have:
// the abstract ones of its superclasses and all those of its interfaces.
function requiredMembers(cls, classNamed, asInterface = false, seen = new Set()) {
  const names = new Set();
  if (seen.has(cls.name)) {
    return names;
  }
  seen.add(cls.name);
  for (const [name, declared] of cls.members) {
    if (!declared.isStatic && (asInterface || declared.isAbstract)) {
      names.add(name);
    }
  }
  for (const supertype of cls.supertypes) {
    const superclass = classNamed(supertype);
    if (superclass !== null && !superclass.isEnum) {
      const viaInterface = asInterface || supertype !== cls.superclass;
      requiredMembers(superclass, classNamed, viaInterface, seen)
          .forEach((name) => names.add(name));
    }
  }
  return names;
}

// Returns whether cls or one of its superclasses declares name with a body.
function hasConcrete(cls, name, classNamed) {
  for (let current = cls; current !== null;
    current = current.superclass === null ? null : classNamed(current.superclass)) {
    const declared = current.members.get(name);
    if (declared !== undefined && !declared.isStatic && !declared.isAbstract) {
      return true;
    }
    if (current.members.has('noSuchMethod')) {
      return true;
    }
  }
  return false;
}

// The libraries that export another whole, as far as this check knows: an
// import of the latter beside one of the former is unnecessary.
const EXPORTS = new Map([
  ['package:flutter/foundation.dart', ['dart:typed_data']],
  ['package:flutter/services.dart', ['dart:typed_data']],
  ['package:flutter/material.dart', ['package:flutter/widgets.dart']],
  ['package:flutter/cupertino.dart', ['package:flutter/widgets.dart']],
]);

// Returns the problems of the file's imports: one that another import of the
// file already provides, by the same URI or through a library that exports
// it. Imports with a prefix are their own namespace and left alone.
function problemsOfImports(file, tree) {
  const imports = tree.rootNode.descendantsOfType('import_specification')
      .filter((directive) =>
        !directive.children.some((child) => child.type === 'as'))
      .map((directive) => {
        const uri =
            directive.descendantsOfType('string_literal')[0] ?? directive;
        return {
          uri: uri.text.slice(1, -1),
          // An import limited by `show` or `hide` provides only some names.
          filtered: directive.namedChildren.some(
              (child) => child.type === 'combinator'),
          place: placeOf(file, uri),
        };
      });
  const problems = [];
  imports.forEach(({uri, place}, index) => {
    const provider = imports.find((other, otherIndex) => otherIndex !== index &&
        !other.filtered &&
        ((other.uri === uri && otherIndex < index) ||
         EXPORTS.get(other.uri)?.includes(uri)));
    if (provider !== undefined) {
      problems.push(`${place}: the import of '${uri}' is unnecessary: ` +
          `the import of '${provider.uri}' provides it`);
    }
  });
  return problems;
}

module.exports = {readLibrary, checkUses, problemsOfImports};
