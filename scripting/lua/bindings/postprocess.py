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
    numbers_first).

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
    form as before, so every call runs the same form and mismatches keep their messages. Only
    done when no argument list can pass both the numbers form and another one.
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


def live_values(code):
    # A record argument (the checks that refuse nil) must hold a record: a view whose owner is
    # gone holds none, and reading it would dereference null.
    return re.sub(r'\(tolua_isvaluenil\(tolua_S,(\d+),&tolua_err\) \|\| (!' + re.escape(NS) +
                  r'isUsertypeLiteral\(tolua_S,\1,"[^"]+",0,&tolua_err\))\)',
                  lambda m: "(tolua_isvaluenil(tolua_S,%s,&tolua_err) || %s || !%sisLiveValue(tolua_S,%s,&tolua_err))"
                  % (m.group(1), m.group(2), NS, m.group(1)), code)


def guard(fn):
    fn = fn.strip()
    return fn if fn in ("NULL", "0", "nullptr") else "%sguarded<%s>" % (NS, fn)


def registrations(code):
    code = re.sub(r'tolua_function\(tolua_S,("[^"]*"),(\w+)\);',
                  lambda m: "%sregFunction(tolua_S,%s,%s);" % (NS, m.group(1), guard(m.group(2))), code)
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
    code = narrow_numbers(code)
    code = typed_pushes(code)
    code = views(code)
    code = field_receivers(code)
    code = lua_functions(code)
    code = class_checks(code)
    code = live_values(code)
    code = plain_checks(code)
    code = ownership(code)
    code = re.sub(r"\btolua_error\(tolua_S,", NS + "raiseError(tolua_S,", code)
    code = registrations(code)
    leftovers = re.findall(r"\([^()]*\)\s*tolua_tonumber\(", code)
    if leftovers:
        sys.exit("postprocess: unconverted number conversions: %s" % leftovers[:3])
    with open(out, "w") as f:
        f.write(code)


if __name__ == "__main__":
    main()
