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
  * registrations go through the engine's registrar, which can record their order.

usage: postprocess.py RAW_INPUT OUTPUT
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


def lua_functions(code):
    code = re.sub(r'tolua_isusertype\(tolua_S,(\w+),"LUA_FUNCTION",(\w+),&tolua_err\)',
                  r'toluafix_check_function(tolua_S,\1,"LUA_FUNCTION",\2,&tolua_err)', code)
    code = re.sub(r'LUA_FUNCTION (\w+) = \*\(\(LUA_FUNCTION\*\)\s*tolua_tousertype\(tolua_S,(\w+),0\)\);',
                  r'LUA_FUNCTION \1 = toluafix_store_function(tolua_S,\2,0);', code)
    return re.sub(r'\s*tolua_usertype\(tolua_S,"LUA_FUNCTION"\);', "", code)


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
    code = narrow_numbers(code)
    code = typed_pushes(code)
    code = views(code)
    code = lua_functions(code)
    code = code.replace("Mtolua_delete(self);", NS + "destroyValue(self);")
    code = re.sub(r"\btolua_error\(tolua_S,", NS + "raiseError(tolua_S,", code)
    code = registrations(code)
    leftovers = re.findall(r"\([^()]*\)\s*tolua_tonumber\(", code)
    if leftovers:
        sys.exit("postprocess: unconverted number conversions: %s" % leftovers[:3])
    with open(out, "w") as f:
        f.write(code)


if __name__ == "__main__":
    main()
