#!/usr/bin/env python3
"""Turns the binding generator's raw output into the wrappers the engine compiles.

The generator's wrappers already test arguments and raise the mismatch messages; this step
changes what it cannot be told to change:
  * numbers from Lua are narrowed with saturating conversions instead of plain C casts;
  * results that are engine objects go through the object reference map (typed pushes);
  * Lua-function parameters are checked and stored as handler ids;
  * collectors and `delete` release reference-counted objects instead of deleting them;
  * every registered function runs behind one guard that turns failures into Lua errors
    only after the wrapper's C++ objects are gone, and never lets a C++ exception into Lua;
  * registrations go through the engine's registrar, which can record their order;
  * number and end-of-arguments checks answer the common case inline, and a receiver whose
    check passed is read from its box directly;
  * class checks go through the engine's checker, which remembers positive answers (by the
    type name's address: the names are literals);
  * record arguments must be live: a view whose owner is gone is refused;
  * a field accessor's receiver must be of the accessor's class;
  * with --self-by-lua-name, a dead receiver is reported under the function's Lua name
    (the engine's packages name the C++ operation there, as the generator does);
  * a method whose first form takes only numbers is tried with that form first (see
    numbers_first);
  * an overloaded function whose forms all refuse the arguments blames the argument of the
    form that took the most of them, and says which forms there are (see overload_forms);
  * a handler parameter refuses nil as it refuses other values that are not functions;
  * types the wrappers copy (records returned or taken by value) are registered as values:
    their const name passes where the plain one is asked for (see value_types);
  * each method is registered with its forms' checks, which the wording of a mismatch asks
    instead of running the wrapper again (see form_checks);
  * what a constructor or factory makes is pushed as the scripts' own, and every engine object
    a wrapper reads off the stack is handed to the engine (see engine_handoffs).

usage: postprocess.py RAW_INPUT OUTPUT [--self-by-lua-name]
"""
import re
import sys

NS = "::engine::script::"


def narrow_numbers(code):
    # ((T)  tolua_tonumber(tolua_S,N,D)) and the enum form ((T) (int)  tolua_tonumber(...))
    pattern = re.compile(
        r"\(\(\s*([A-Za-z_][\w:\s]*?)\s*\)\s*(?:\(int\)\s*)?tolua_tonumber\(tolua_S,([^,()]+),([^()]*)\)\)")
    code = pattern.sub(lambda m: "%stoNumber<%s>(tolua_S,%s,%s)" % (NS, m.group(1).strip(), m.group(2), m.group(3)),
                       code)
    # Array indexes: tolua_index = (int)tolua_tonumber(tolua_S,2,0);
    return re.sub(r"\(int\)\s*tolua_tonumber\(tolua_S,([^,()]+),([^()]*)\)", NS + r"toNumber<int>(tolua_S,\1,\2)",
                  code)


def typed_pushes(code):
    # Object results and pointer fields; views (&...) and heap copies (tolua_obj) stay plain.
    pattern = re.compile(r'tolua_pushusertype\(tolua_S,\(void\*\)(?!&)(?!tolua_obj\b)([^;]*?),"([^"]+)"\);')
    return pattern.sub(lambda m: '%spushResult(tolua_S,%s,"%s");' % (NS, m.group(1), m.group(2)), code)


def views(code):
    # A record returned by reference or a record field, pushed as a view into its owner.
    # Inside a function with a receiver the owner is `self` at index 1; elsewhere the view
    # stays a plain push.
    view = re.compile(r'tolua_pushusertype\(tolua_S,\(void\*\)&([^;]*?),"([^"]+)"\);')

    def per_function(match):
        body = match.group(0)
        if not re.search(r"\bself = ", body):
            return body
        return view.sub(lambda m: '%spushView(tolua_S,&%s,"%s",self,1);' % (NS, m.group(1), m.group(2)), body)

    return re.sub(r"static int \w+\(lua_State\* tolua_S\)\n\{.*?\n\}\n", per_function, code, flags=re.S)


def field_receivers(code):
    # A field accessor's receiver is checked to be of the accessor's class: a table that
    # stands for an object (tolua.inherit) or an accessor taken out of a metatable can hand
    # it anything.
    pattern = re.compile(r"(/\* [gs]et function: \w+ of class  (\S+) \*/\n#ifndef TOLUA_DISABLE_\w+\n"
                         r"static int \w+\(lua_State\* tolua_S\)\n\{\n\s*\S+\* self = \([^)]*\)\s*)"
                         r"tolua_tousertype\(tolua_S,1,0\);")
    # Checked as "const T", which objects of T pass too: records pushed as const keep their
    # accessors, as before.
    return pattern.sub(lambda m: '%s%sfieldSelf(tolua_S,"const %s");' % (m.group(1), NS, m.group(2)), code)


def lua_functions(code):
    # A handler is checked to be a function; nil fails that check too, so that its mismatch
    # says a function is expected (the generator's nil check would say "'value' expected").
    code = re.sub(r'\(tolua_isvaluenil\(tolua_S,(\w+),&tolua_err\) \|\| '
                  r'!tolua_isusertype\(tolua_S,\1,"LUA_FUNCTION",(\w+),&tolua_err\)\)',
                  r'!toluafix_check_function(tolua_S,\1,"LUA_FUNCTION",\2,&tolua_err)', code)
    code = re.sub(r'tolua_isusertype\(tolua_S,(\w+),"LUA_FUNCTION",(\w+),&tolua_err\)',
                  r'toluafix_check_function(tolua_S,\1,"LUA_FUNCTION",\2,&tolua_err)', code)
    code = re.sub(r'LUA_FUNCTION (\w+) = \*\(\(LUA_FUNCTION\*\)\s*tolua_tousertype\(tolua_S,(\w+),0\)\);',
                  r'LUA_FUNCTION \1 = toluafix_store_function(tolua_S,\2,0);', code)
    return re.sub(r'\s*tolua_usertype\(tolua_S,"LUA_FUNCTION"\);', "", code)


WRAPPER = re.compile(r"/\* method: (\w+) of class  (\w+) \*/\n#ifndef TOLUA_DISABLE_(\w+?)(\d\d)\n"
                     r"static int \w+\(lua_State\* tolua_S\)\n\{\n.*?\n\}\n#endif //#ifndef TOLUA_DISABLE\n", re.S)


def checks(wrapper):
    match = re.search(r"\n if \(\n(.*?)\n \)\n  goto tolua_lerror;", wrapper, re.S)
    return [line.strip().rstrip("|").strip() for line in match.group(1).split("\n")] if match else []


def numeric_positions(first):
    """Argument positions of a form that takes a receiver and numbers only, else None."""
    found = checks(first)
    if not found or not re.fullmatch(r'!tolua_isusertype\(tolua_S,1,"[^"]+",0,&tolua_err\)', found[0]):
        return None
    positions = set()
    for check in found[1:]:
        number = re.fullmatch(r"!tolua_isnumber\(tolua_S,(\d+),0,&tolua_err\)", check)
        if number:
            positions.add(number.group(1))
        elif not re.fullmatch(r"!tolua_isnoobj\(tolua_S,\d+,&tolua_err\)", check):
            return None
    return positions or None


def needs_object_at(form, positions):
    """True when the form needs a non-nil object at one of the positions: no number passes it."""
    for check in checks(form):
        held = re.fullmatch(r'\(tolua_isvaluenil\(tolua_S,(\d+),&tolua_err\) \|\| '
                            r'!tolua_isusertype\(tolua_S,\1,"[^"]+",0,&tolua_err\)\)', check)
        if held and held.group(1) in positions:
            return True
    return False


def numbers_first(code):
    """Tries the numbers form of an overloaded method before its object forms.

    The generator tries the last declared form first and falls back to the one declared
    before, the first declared form reporting the mismatch. When that first form takes only
    numbers (node:setPosition(x, y) against setPosition(point)), the common call paid for the
    object forms' checks first. Such a form gets a twin that heads the chain: same checks and
    body, but on a mismatch it hands over to the last form, and the chain ends at the first
    form as before, so every call runs the same form and mismatches get the same messages.
    Only done when no argument list can pass both the numbers form and another one.
    """
    sets = {}
    for match in WRAPPER.finditer(code):
        sets.setdefault(match.group(3), []).append(match)
    for stem, forms in sets.items():
        if len(forms) < 2 or [f.group(4) for f in forms] != ["%02d" % i for i in range(len(forms))]:
            continue
        positions = numeric_positions(forms[0].group(0))
        if positions is None or not all(needs_object_at(f.group(0), positions) for f in forms[1:]):
            continue
        name, cls = forms[0].group(1, 2)
        first, last = stem + "00", stem + forms[-1].group(4)
        twin = forms[0].group(0).replace(first, first + "_first")
        twin = replace_once(twin, "/* method: %s of class  %s */" % (name, cls),
                            "/* method: %s of class  %s, numbers form tried first */" % (name, cls))
        # The twin's checks choose the form: they stay whatever the tolua release setting.
        twin = replace_once(twin, "\n#ifndef TOLUA_RELEASE\n tolua_Error", "\n tolua_Error")
        twin = replace_once(twin, " else\n#endif\n {", " else\n {")
        raised = re.search(r"#ifndef TOLUA_RELEASE\n tolua_lerror:\n tolua_error\(.*?\n return 0;\n#endif\n", twin, re.S)
        if not raised:
            sys.exit("postprocess: unexpected wrapper shape for %s" % first)
        twin = replace_once(twin, raised.group(0), "tolua_lerror:\n return %s(tolua_S);\n" % last)
        registration = "tolua_function(tolua_S,\"%s\",%s);" % (name, last)
        code = replace_once(code, forms[-1].group(0), forms[-1].group(0) + "\n" + twin)
        code = replace_once(code, registration, registration.replace(last, first + "_first"))
    return code


# A wrapper of a method ("method") or of a global function ("function"): its kind, its name.
FUNCTION = re.compile(r"/\* (\w+): [^\n]*\*/\n#ifndef TOLUA_DISABLE_\w+\n"
                      r"static int (\w+)\(lua_State\* tolua_S\)\n\{\n.*?\n\}\n", re.S)

# What each argument check of a form takes, as the form list shows it; the first group is the
# argument's position, the last one the default flag (1: the argument may be left out).
ARGUMENT_CHECKS = [
    (re.compile(r"!tolua_isnumber\(tolua_S,(\d+),(\d),&tolua_err\)"), lambda m: "number"),
    (re.compile(r"!tolua_is(?:cpp)?string\(tolua_S,(\d+),(\d),&tolua_err\)"), lambda m: "string"),
    (re.compile(r"!tolua_isboolean\(tolua_S,(\d+),(\d),&tolua_err\)"), lambda m: "boolean"),
    (re.compile(r"!tolua_isuserdata\(tolua_S,(\d+),(\d),&tolua_err\)"), lambda m: "userdata"),
    (re.compile(r"!tolua_istable\(tolua_S,(\d+),(\d),&tolua_err\)"), lambda m: "table"),
    (re.compile(r"!tolua_isvalue\(tolua_S,(\d+),(\d),&tolua_err\)"), lambda m: "value"),
    (re.compile(r'!tolua_isusertable\(tolua_S,(\d+),"([^"]+)",(\d),&tolua_err\)'), lambda m: m.group(2)),
    (re.compile(r'(?:\(tolua_isvaluenil\(tolua_S,\d+,&tolua_err\) \|\| )?'
                r'!tolua_isusertype\(tolua_S,(\d+),"([^"]+)",(\d),&tolua_err\)\)?'),
     lambda m: "function" if m.group(2) == "LUA_FUNCTION" else re.sub(r"^const ", "", m.group(2))),
]


def form_of(kind, wrapper):
    """A form's argument list as a script writes it: "(CCPoint)", "(string, [number])".

    Read from the wrapper's checks, so it lists what the form takes; the receiver (or the
    class) of a method is left out, as it is in the call.
    """
    arguments = []
    for check in checks(wrapper):
        if re.fullmatch(r"!tolua_isnoobj\(tolua_S,\d+,&tolua_err\)", check):
            continue
        for pattern, name in ARGUMENT_CHECKS:
            found = pattern.fullmatch(check)
            if found:
                break
        else:
            sys.exit("postprocess: unknown argument check %r" % check)
        if kind == "method" and found.group(1) == "1":
            continue
        arguments.append(("[%s]" if found.group(found.lastindex) == "1" else "%s") % name(found))
    return "(%s)" % ", ".join(arguments)


def overload_forms(code):
    """A mismatch of an overloaded function blames the form that came furthest and lists the forms.

    The generator tries the forms of an overloaded function one after the other: each one
    that refuses the arguments hands them to the next, and the last one tried (the form
    declared first) raises its own mismatch, which may blame an argument that another form
    takes (node:setPosition(ccp(1, 2), "up") blamed the point, for the numbers form). Each
    form that hands over notes its mismatch, and the last one blames, of all the forms'
    mismatches, the one at the furthest argument (on a tie the form declared first, as
    before) and adds the forms, in the order of their declarations: "; setPosition takes
    (number, number) or (CCPoint)". A chain starts at the form the registration installs,
    which starts the note. A function declared twice with the same form lists nothing.
    """
    wrappers = dict((m.group(2), (m.group(1), m.group(0))) for m in FUNCTION.finditer(code))
    handed = {}
    for name, (_, body) in wrappers.items():
        found = re.search(r"\ntolua_lerror:\n return (\w+)\(tolua_S\);\n", body)
        if found:
            handed[name] = found.group(1)
    chains = {}
    for name in handed:
        last = name
        while last in handed:
            last = handed[last]
        chains.setdefault(last, []).append(name)
    for last, members in chains.items():
        if last not in wrappers or any(m not in wrappers for m in members):
            sys.exit("postprocess: overload chain of %s has a form outside the generated code" % last)
        kind, body = wrappers[last]
        raised = re.search(r"""tolua_error\(tolua_S,"#ferror in function '([^']+)'\.",&tolua_err\);""", body)
        if not raised:
            sys.exit("postprocess: unexpected end of the overload chain %s" % last)
        # The numbers form's twin (numbers_first) repeats the form declared first.
        forms = []
        for name in sorted([last] + [m for m in members if not m.endswith("_first")]):
            form = form_of(wrappers[name][0], wrappers[name][1])
            if form not in forms:
                forms.append(form)
        if len(forms) == 1:
            continue  # declared twice with one form: a mismatch is that form's
        listing = ", ".join(forms[:-1]) + " or " + forms[-1]
        text = '"%s takes %s"' % (raised.group(1), listing)
        code = replace_once(code, body, body.replace(
            raised.group(0), "%sraiseFormsMismatch(tolua_S,\"#ferror in function '%s'.\",&tolua_err,%s%s);"
            % (NS, raised.group(1), text, "" if kind == "method" else ",false")))
        for name in members:
            member = wrappers[name][1]
            hand_over = "\ntolua_lerror:\n return %s(tolua_S);\n" % handed[name]
            noted = "\ntolua_lerror:\n %snoteFormMismatch(tolua_S,&tolua_err,%s,%s);\n return %s(tolua_S);\n" % (
                NS, text, "false" if name in handed.values() else "true", handed[name])
            code = replace_once(code, member, member.replace(hand_over, noted))
    return code


def function_mismatches(code):
    """A global function's argument #1 is its first argument: its mismatches say so (see
    raiseFunctionError), so that an empty argument #1 is not taken for a missing object."""
    def per_function(match):
        if match.group(1) != "function":
            return match.group(0)
        return re.sub(r"\btolua_error\(tolua_S,(\"#f[^\"]*\"),&tolua_err\);",
                      NS + r"raiseFunctionError(tolua_S,\1,&tolua_err);", match.group(0))

    return FUNCTION.sub(per_function, code)


def value_types(code):
    """Types the wrappers copy are registered as values (see regValueType).

    A record a function returns or takes by value is copied: a const one passes for it, as a
    const value initialises a copy in C++.
    """
    copied = set(re.findall(r"Mtolua_new\(\(([\w:]+)\)\(tolua_ret\)\)", code))
    copied |= set(re.findall(r"\b[\w:]+ \w+ = \*\(\(([\w:]+)\*\)\s*tolua_tousertype\(tolua_S,\d+,0\)\);", code))
    copied.discard("LUA_FUNCTION")
    for name in sorted(copied):
        code = replace_once(code, 'tolua_usertype(tolua_S,"%s");' % name,
                            '%sregValueType(tolua_S,"%s");' % (NS, name))
    return code


def self_messages(code):
    """A wrapper's dead-receiver message names the Lua name it is registered under.

    The generator names the C++ function there, which differs for functions bound under
    another name (outside helpers, renamed methods).
    """
    lua_names = dict((m.group(2), m.group(1)) for m in re.finditer(r'tolua_function\(tolua_S,"([^"]+)",(\w+)\);', code))

    def per_function(match):
        body = match.group(0)
        lua_name = lua_names.get(match.group(1))
        if lua_name is None:
            return body
        return re.sub(r"invalid 'self' in function '[^']+'", "invalid 'self' in function '%s'" % lua_name, body)

    return re.sub(r"static int (\w+)\(lua_State\* tolua_S\)\n\{.*?\n\}\n", per_function, code, flags=re.S)


def replace_once(text, old, new):
    if text.count(old) != 1:
        sys.exit("postprocess: expected one %r" % old[:80])
    return text.replace(old, new)


def ownership(code):
    """Collectors destroy what Lua owns; `delete` and `new` go through the script's ledger."""
    code = re.sub(r"(static int tolua_collect_\w+ \(lua_State\* tolua_S\)\n\{\n[^\n]*\n)\tMtolua_delete\(self\);",
                  r"\1\t" + NS + "destroyValue(self);", code)
    code = code.replace("Mtolua_delete(self);", NS + "deleteFromScript(tolua_S,self);")
    # `new` without `_local`: the pushed result has no collector registered after it.
    return re.sub(r'(\w+\* tolua_ret = \(\w+\*\)\s*Mtolua_new\(.*?\);\n(\s*)' + re.escape(NS) +
                  r'pushResult\(tolua_S,tolua_ret,"[^"]+"\);\n)(?!\s*tolua_register_gc)',
                  lambda m: m.group(1) + m.group(2) + NS + "adoptNew(tolua_S,tolua_ret);\n", code)


# The wrappers that only count references (CCObject's and `delete`): they hand the object to
# no engine code, so it stays the scripts' own.
LIFETIME_WRAPPER = re.compile(r"tolua_\w+?_(?:CCObject_(?:retain|release|autorelease|retainCount|isSingleReference)"
                              r"|\w+_delete)\d\d$")
# A constructor or factory, by the C++ name in the wrapper's head comment.
MAKER = re.compile(r"/\* method: (?:new|new_local|create\w*) of class  \w+ \*/\n#ifndef TOLUA_DISABLE_\w+\n$")
FETCH = re.compile(r"\(\((?:const )?[\w:]+\*\)\s*tolua_tousertype\(tolua_S,\d+,\w+\)\)"
                   r"|\((?:const )?[\w:]+\*\)\s*" + re.escape(NS) + r"(?:toSelf\(tolua_S\)|fieldSelf\(tolua_S,\"[^\"]*\"\))")


def engine_handoffs(code):
    """What a script made is its own until a wrapper hands it to the engine.

    An engine object that a constructor or factory made and scripts meet for the first time is
    pushed as the scripts' own (pushMade); every value a wrapper reads off the stack as its
    receiver or an argument goes through `handed`, which makes an engine object the scripts'
    own no longer. The wrappers that only count references leave it as it is. A script's last
    release of an object that is still its own deletes it at once (CCObject::release).
    """
    def per_function(match):
        body, name = match.group(0), match.group(1)
        if MAKER.search(code, max(0, match.start() - 200), match.start()):
            body = body.replace(NS + "pushResult(tolua_S,tolua_ret,", NS + "pushMade(tolua_S,tolua_ret,")
        if LIFETIME_WRAPPER.match(name):
            return body
        return FETCH.sub(lambda m: "%shanded(%s)" % (NS, m.group(0)), body)

    return re.sub(r"static int (\w+)\(lua_State\* tolua_S\)\n\{.*?\n\}\n", per_function, code, flags=re.S)


def class_checks(code):
    # The type names are literals: the checker may match them by address.
    return re.sub(r'\btolua_isusertype\(tolua_S,([^,]+),"', NS + r'isUsertypeLiteral(tolua_S,\1,"', code)


def plain_checks(code):
    # Number and end-of-arguments checks answer the common case inline (positive indexes only).
    code = re.sub(r"\btolua_isnumber\(tolua_S,(\d+),", NS + r"isNumberArg(tolua_S,\1,", code)
    code = re.sub(r"\btolua_isnoobj\(tolua_S,(\d+),", NS + r"isNoObjArg(tolua_S,\1,", code)
    # The receiver, once its class check passed.
    return re.sub(r"\bself = \(([^()]*)\)\s*tolua_tousertype\(tolua_S,1,0\);", r"self = (\1)  " + NS + "toSelf(tolua_S);",
                  code)


SELF_THEN_REST = re.compile(r"(\n  [^\n]*\bself = [^\n]*toSelf\(tolua_S\);\n)((?:(?!#ifndef)[^\n]*\n)*?)"
                            r"(#ifndef TOLUA_RELEASE\n  if \(!self\) [^\n]*\n#endif\n)")


def self_before_handlers(code):
    # A handler argument is stored as the wrapper reads it; a destroyed receiver must be refused
    # before that, or the stored function is never released.
    return SELF_THEN_REST.sub(lambda m: m.group(1) + m.group(3) + m.group(2)
                              if "toluafix_store_function" in m.group(2) else m.group(0), code)


def live_values(code):
    # A record argument (the checks that refuse nil) must hold a record: a view whose owner is
    # gone holds none, and reading it would dereference null.
    return re.sub(r'\(tolua_isvaluenil\(tolua_S,(\d+),&tolua_err\) \|\| (!' + re.escape(NS) +
                  r'isUsertypeLiteral\(tolua_S,\1,"[^"]+",0,&tolua_err\))\)',
                  lambda m: "(tolua_isvaluenil(tolua_S,%s,&tolua_err) || %s || !%sisLiveValue(tolua_S,%s,&tolua_err))"
                  % (m.group(1), m.group(2), NS, m.group(1)), code)


def form_checks(code):
    """Each method's forms' checks on their own, for the wording of its mismatches.

    Whether a method's arguments would fit it with an object before them ('.' written for
    ':') is asked of its forms' checks, run on the arguments after a stand-in object: they
    run nothing else and raise nothing, where running the wrapper again raises once more.
    After the function a method is registered with (the head of its chain of forms) comes
    `<function>_passes`, the checks of every form of the chain, compiled as cold code (they
    run only for a mistake: small, and out of the wrappers' way); the registration's guard
    gets it and the most values a form takes. A chain with a hand-written form (its
    TOLUA_DISABLE_ switch set) gets a null one: that wrapper is run again instead.
    Returns the code and, for each function that got one, the most values its forms take.
    """
    matches = list(FUNCTION.finditer(code))
    wrappers = dict((m.group(2), (m.group(1), m.group(0))) for m in matches)
    handed = {}
    for name, (_, body) in wrappers.items():
        found = re.search(r"\n return (\w+)\(tolua_S\);\n\}\n$", body)
        if found:
            handed[name] = found.group(1)
    registered = set(re.findall(r'tolua_function\(tolua_S,"[^"]*",(\w+)\);', code))
    heads = set(name for name in registered if name in wrappers and wrappers[name][0] == "method")
    pieces, done, most_values = [], 0, {}
    for match in matches:
        head = match.group(2)
        if head not in heads:
            continue
        chain = [head]
        while chain[-1] in handed:
            chain.append(handed[chain[-1]])
        if any(name not in wrappers for name in chain):
            sys.exit("postprocess: a form of %s is outside the generated code" % head)
        tests, most = [], 0
        for name in chain:
            found = checks(wrappers[name][1])
            last = re.fullmatch(re.escape(NS) + r"isNoObjArg\(tolua_S,(\d+),&tolua_err\)", found[-1].lstrip("!"))
            if not last:
                sys.exit("postprocess: %s does not end its checks with the end of its arguments" % name)
            most = max(most, int(last.group(1)) - 1)
            test = "!(\n     %s\n )" % " ||\n     ".join(found)
            if test not in tests:  # the numbers form's twin repeats the form declared first
                tests.append(test)
        enabled = " && ".join("!defined(TOLUA_DISABLE_%s)" % name for name in chain)
        text = ("\n/* the checks of %s's forms */\n#if %s\n"
                "__attribute__((cold)) static bool %s_passes(lua_State* tolua_S)\n{\n tolua_Error tolua_err;\n"
                " return %s;\n}\n#else\nstatic constexpr bool (*%s_passes)(lua_State*) = nullptr;\n#endif\n"
                % (head, enabled, head, " ||\n ".join(tests), head))
        most_values[head] = most
        end = "#endif //#ifndef TOLUA_DISABLE\n"
        at = code.index(end, match.end()) + len(end)
        pieces += [code[done:at], text]
        done = at
    return "".join(pieces) + code[done:], most_values


def guard(fn, most_values=None):
    fn = fn.strip()
    if fn in ("NULL", "0", "nullptr"):
        return fn
    if most_values and fn in most_values:
        return "%sguarded<%s,%s_passes,%d>" % (NS, fn, fn, most_values[fn])
    return "%sguarded<%s>" % (NS, fn)


def registrations(code, most_values):
    code = re.sub(r'tolua_function\(tolua_S,("[^"]*"),(\w+)\);',
                  lambda m: "%sregFunction(tolua_S,%s,%s);" % (NS, m.group(1), guard(m.group(2), most_values)), code)
    code = re.sub(r'tolua_(variable|array)\(tolua_S,("[^"]*"),(\w+),(\w+)\);',
                  lambda m: "%sreg%s(tolua_S,%s,%s,%s);" % (NS, m.group(1).capitalize(), m.group(2),
                                                          guard(m.group(3)), guard(m.group(4))), code)
    code = re.sub(r'tolua_cclass\(tolua_S,("[^"]*"),("[^"]*"),("[^"]*"),(\w+)\);',
                  lambda m: "%sregClass(tolua_S,%s,%s,%s,%s);" % (NS, m.group(1), m.group(2), m.group(3),
                                                               guard(m.group(4))), code)
    code = re.sub(r'tolua_usertype\(tolua_S,', NS + "regUsertype(tolua_S,", code)
    code = re.sub(r'tolua_constant\(tolua_S,', NS + "regConstant(tolua_S,", code)
    code = re.sub(r'tolua_beginmodule\(tolua_S,', NS + "regBeginModule(tolua_S,", code)
    code = re.sub(r'tolua_endmodule\(tolua_S\)', NS + "regEndModule(tolua_S)", code)
    return code


def main():
    raw, out = sys.argv[1], sys.argv[2]
    with open(raw) as f:
        code = f.read()
    # The generator stamps the time; drop it so unchanged declarations give unchanged code.
    code = re.sub(r"\*\* Generated automatically by (tolua\S*) on .*", r"** Generated automatically by \1.", code)
    code = code.replace('#include "tolua++.h"',
                        '#include "tolua++.h"\n#include "scripting/lua/LuaBindingSupport.h"', 1)
    code = numbers_first(code)
    if "--self-by-lua-name" in sys.argv[3:]:
        code = self_messages(code)
    code = overload_forms(code)
    code = function_mismatches(code)
    code = narrow_numbers(code)
    code = typed_pushes(code)
    code = views(code)
    code = field_receivers(code)
    code = lua_functions(code)
    code = value_types(code)
    code = class_checks(code)
    code = live_values(code)
    code = plain_checks(code)
    code = self_before_handlers(code)
    code = ownership(code)
    code = engine_handoffs(code)
    code = re.sub(r"\btolua_error\(tolua_S,", NS + "raiseError(tolua_S,", code)
    code, most_values = form_checks(code)
    code = registrations(code, most_values)
    leftovers = re.findall(r"\([^()]*\)\s*tolua_tonumber\(", code)
    if leftovers:
        sys.exit("postprocess: unconverted number conversions: %s" % leftovers[:3])
    with open(out, "w") as f:
        f.write(code)


if __name__ == "__main__":
    main()
