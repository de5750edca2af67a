#!/usr/bin/env python3
"""The Lua API reference's hold on the client: the built client's own listing of its Lua
state, and the refusals of the generator when that listing and the declarations part ways
(the listing changed as a new or a lost registration would change it).

    api_reference_checks.py CLIENT [unittest arguments]
"""
import contextlib
import io
import os
import re
import sys
import tempfile
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "scripting", "lua", "bindings"))

import api_declarations  # noqa: E402
import api_reference  # noqa: E402
import api_registration  # noqa: E402

CLIENT = None
LISTING = None


def client_listing():
    global LISTING
    if LISTING is None:
        LISTING = api_registration.list_client(CLIENT)
    return LISTING


class ClientListing(unittest.TestCase):
    def test_names_what_scripts_reach(self):
        lines = set(client_listing().splitlines())
        for line in [
            "class CCObject -",  # no base
            "class CCTableView CCScrollView",
            "function CCTableView reloadData",  # generated
            "function CCTableView create",  # by hand
            "function CCTableViewCell new",  # by hand
            "function CCImage new_local",
            "function CCImage delete",
            "constant CCImage kFmtPng",
            "constant CCTableView kTableCellTouched",
            "field kivmsg m_type get/set",
            "field CCNodeRGBA __CCRGBAProtocol__ get",
            "table tolua",
            "function tolua isnull",
            "function - CCLuaLog",
            "constant - kCCTableViewFillTopDown",
        ]:
            self.assertIn(line, lines)

    def test_leaves_out_luas_library_and_the_runtimes_machinery(self):
        for line in client_listing().splitlines():
            owner, name = (line.split() + ["", ""])[1:3]
            self.assertNotIn(owner, ("string", "table", "math", "io", "os", "debug", "package", "jit", "bit"), line)
            if line.startswith(("function", "constant")) and owner != "-":
                self.assertFalse(name.startswith((".", "__")) or name == "tolua_ubox", line)
            self.assertNotIn(line, ("function - print", "function - require", "function - pairs"))


class RegistrationCheck(unittest.TestCase):
    def problems(self, added=(), removed=()):
        """The problems the generator reports for the client's listing with lines added and
        removed; the reference it writes goes to a temporary folder."""
        lines = client_listing().splitlines()
        for line in removed:
            self.assertIn(line, lines)
        lines = [line for line in lines if line not in removed] + list(added)
        with tempfile.TemporaryDirectory(prefix="api_reference_checks_") as folder:
            listing = os.path.join(folder, "listing.txt")
            with open(listing, "w", encoding="utf-8") as handle:
                handle.write("\n".join(lines) + "\n")
            errors = io.StringIO()
            with contextlib.redirect_stderr(errors):
                status = api_reference.main(["api_reference.py", "--listing", listing, os.path.join(folder, "out.md")])
            written = os.path.exists(os.path.join(folder, "out.md"))
        return status, written, errors.getvalue()

    def test_the_clients_listing_matches_the_declarations(self):
        self.assertEqual(self.problems(), (0, True, ""))

    def test_refuses_a_listing_that_parts_from_the_declarations(self):
        cases = [
            ({"added": ["function CCTableView scrollToTop"]},
             "CCTableView.scrollToTop (function) is registered but declared nowhere"),
            ({"removed": ["function CCTableView create"]},
             "CCTableView.create (function) is declared but the client does not register it"),
            ({"removed": ["function tolua isnull"]},
             "tolua.isnull (function) is declared but the client does not register it"),
            ({"added": ["function tolua clone"]}, "tolua.clone (function) is registered but declared nowhere"),
            ({"added": ["constant CCImage kFmtGif"]}, "CCImage.kFmtGif (constant) is registered but declared nowhere"),
            ({"removed": ["constant CCScrollView kScrollViewZoom"]},
             "CCScrollView.kScrollViewZoom (constant) is declared but the client does not register it"),
            ({"added": ["field CCNode name get/set"]}, "CCNode.name (field) is registered but declared nowhere"),
            ({"removed": ["field CCNodeRGBA __CCRGBAProtocol__ get"]},
             "CCNodeRGBA.__CCRGBAProtocol__ (field) is declared but the client does not register it"),
            ({"added": ["function - CCLuaWarn"]}, "_G.CCLuaWarn (function) is registered but declared nowhere"),
            ({"removed": ["constant - kCCTableViewFillTopDown"]},
             "_G.kCCTableViewFillTopDown (constant) is declared but the client does not register it"),
            ({"added": ["class CCTableViewPager CCTableView"]},
             "the client registers the class CCTableViewPager, which no declaration file declares"),
            ({"removed": ["class CCEvent CCObject"]}, "CCEvent is declared in touches_sets.pkg but the client registers"),
            ({"removed": ["class CCTableView CCScrollView"], "added": ["class CCTableView CCLayer"]},
             "CCTableView derives from CCLayer in the client but from CCScrollView in scroll_table.pkg"),
            ({"removed": ["table CCLuaObjcBridge", "function CCLuaObjcBridge callStaticMethod"]},
             "CCLuaObjcBridge is no table of functions the client registers"),
        ]
        for change, problem in cases:
            with self.subTest(change=change):
                status, written, errors = self.problems(**change)
                self.assertEqual((status, written), (1, False), errors)
                self.assertIn(problem, errors)


class HandBoundDeclarations(unittest.TestCase):
    SOURCE = """\
// Lua CCThing: static CCThing* create(CCSize size, CCNode* container = NULL) -- a thing
{"CCThing", "create", thingCreate},
// Lua CCThing: void registerScriptHandler(LUA_FUNCTION handler,
// int eventType) -- the handler of the event,
// for every event
{"CCThing", "registerScriptHandler", thingRegister},
    // Lua CCThing: void reset()
    // Lua CCThing: a comment that names no function
"""

    def test_reads_declarations_with_their_continued_comments(self):
        found, problems = api_declarations.hand_bound_in("thing.cpp", self.SOURCE)
        self.assertEqual([(d.line, d.owner, d.member.text, d.member.names, d.member.note) for d in found], [
            (1, "CCThing", "static CCThing* create(CCSize size, CCNode* container = NULL)", ["create"], "a thing"),
            (3, "CCThing", "void registerScriptHandler(LUA_FUNCTION handler, int eventType)",
             ["registerScriptHandler"], "the handler of the event, for every event"),
            (7, "CCThing", "void reset()", ["reset"], None),
        ])
        self.assertEqual(problems, ["thing.cpp:8: not a declaration: // Lua CCThing: a comment that names no function"])


class Notes(unittest.TestCase):
    SOURCE = """\
/// # Things
// The things. Shown as the section's introduction.

// A developer's comment, not shown.

/// The thing's note,
///
/// in two paragraphs.
class CCThing : public CCNode {
    #define kThingSmall 0
    /// made with its
    /// size
    static CCThing* create(CCSize size);
    int count; // a plain comment stays out
    /// the count
    int getCount();
};

/// a global function
void thingReset();
"""

    def read(self, text, title="/// # Things\n"):
        groups, problems = [], []
        api_declarations.read_declarations("thing.pkg", title + text, groups, problems, lambda name: self.fail(name))
        return groups, problems

    def test_notes_go_to_the_class_or_function_after_them(self):
        groups, problems = self.read(self.SOURCE, title="")
        self.assertEqual(problems, [])
        (group,) = groups
        self.assertEqual(group.title, "Things")
        self.assertEqual(group.description, "The things. Shown as the section's introduction.")
        (thing,) = group.classes
        self.assertEqual(thing.note, "The thing's note,\n\nin two paragraphs.")
        self.assertEqual(thing.constants, ["kThingSmall = 0"])
        self.assertEqual([(m.names, m.note) for m in thing.members],
                         [(["create"], "made with its size"), (["count"], None), (["getCount"], "the count")])
        self.assertEqual([(f.names, f.note) for f in group.functions], [(["thingReset"], "a global function")])

    def test_refuses_notes_that_belong_to_nothing(self):
        cases = [
            ("class CCThing {\n    int getCount();\n    /// left over\n};\n", "at the end of the class belongs to nothing"),
            ("class CCThing {\n    /// a constant\n    #define kThingSmall 0\n};\n", "stands before a constant"),
            ("/// a type name\ntypedef int ThingId;\n", "stands before 'typedef int ThingId;'"),
            ("void thingReset();\n/// the end\n", "belongs to nothing"),
        ]
        for text, problem in cases:
            with self.subTest(text=text):
                _, problems = self.read(text)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(problem, problems[0])


class Titles(unittest.TestCase):
    """Every declaration file names what it holds on its first line, the heading of its section."""

    def read(self, text):
        groups, problems = [], []
        api_declarations.read_declarations("thing.pkg", text, groups, problems, lambda name: self.fail(name))
        return groups, problems

    def test_the_first_line_is_the_title(self):
        (group,), problems = self.read("/// # Things and their parts\n// The things.\n\nvoid thingReset();\n")
        self.assertEqual(problems, [])
        self.assertEqual((group.title, group.description), ("Things and their parts", "The things."))
        self.assertEqual([f.names for f in group.functions], [["thingReset"]])

    def test_refuses_a_file_without_a_title(self):
        cases = [
            "// The things.\n\nvoid thingReset();\n",  # none
            "\n/// # Things\n// The things.\n",  # not on the first line
            "/// #\n// The things.\n",  # empty
            "/// Things\n// The things.\n",  # a note, not a title
        ]
        for text in cases:
            with self.subTest(text=text):
                (group,), problems = self.read(text)
                self.assertIsNone(group.title)
                self.assertEqual(len([p for p in problems if "thing.pkg: no title" in p]), 1, problems)

    def test_refuses_a_title_past_the_first_line(self):
        _, problems = self.read("/// # Things\n// The things.\n\n/// # More things\nvoid thingReset();\n")
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("thing.pkg:4: a title (/// # ...) belongs on the file's first line", problems[0])

    def test_every_declaration_file_has_a_title(self):
        problems = []
        packages = api_declarations.read_packages(problems)
        self.assertEqual(problems, [])
        groups = [group for _, package in packages for group in package]
        self.assertEqual(len(groups), len([n for folder in (api_declarations.BINDINGS, api_declarations.GAME)
                                           for n in os.listdir(os.path.join(SOURCE, folder)) if n.endswith(".pkg")]))
        for group in groups:
            self.assertTrue(group.title, group.name)
            self.assertNotIn(".pkg", group.title, group.name)

    def test_refuses_two_sections_of_one_title(self):
        def package(title, *groups):
            made = [api_declarations.Group("top.pkg", title, "")]
            for name, group_title in groups:
                made.append(api_declarations.Group(name, group_title, ""))
                made[-1].constants = ["kOne = 1"]
                made[-1].sections = []
            return title, made

        self.assertEqual(api_reference.check_titles([package("Things", ("a.pkg", "Small things"))]), [])
        cases = [
            ([package("Things", ("a.pkg", "Small things"), ("b.pkg", "Small things"))], "b.pkg", "a.pkg"),
            ([package("Things", ("a.pkg", "Small things!"), ("b.pkg", "small things"))], "b.pkg", "a.pkg"),
            ([package("Things"), package("Things")], "top.pkg", "top.pkg"),
            ([package("Things", ("a.pkg", "Script handlers"))], "a.pkg", "the reference"),
            ([package("Things", ("a.pkg", "Node life cycle"))], "a.pkg", "script_handlers.py"),
        ]
        for packages, where, first in cases:
            with self.subTest(packages=packages):
                problems = api_reference.check_titles(packages)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(where + ": "), problems)
                self.assertIn("also the heading of " + first, problems[0])


class Links(unittest.TestCase):
    """The links between the README and the committed reference, and inside each, reach headings
    that exist."""

    FILES = ["README.md", "doc/lua_api.md"]

    @staticmethod
    def anchors(path):
        """The anchors of a Markdown file's headings, a repeated one with "-1", "-2", ... as
        viewers number them."""
        found, fenced = set(), False
        with open(os.path.join(SOURCE, path), encoding="utf-8") as handle:
            for line in handle:
                if line.startswith("```"):
                    fenced = not fenced
                heading = re.match(r"(#{1,6}) (.*)", line)
                if heading and not fenced:
                    base = api_reference.anchor(heading.group(2).strip().replace("`", ""))
                    name, number = base, 0
                    while name in found:
                        number += 1
                        name = "%s-%d" % (base, number)
                    found.add(name)
        return found

    def test_links_reach_their_headings(self):
        anchors = {path: self.anchors(path) for path in self.FILES}
        checked = 0
        for path in self.FILES:
            with open(os.path.join(SOURCE, path), encoding="utf-8") as handle:
                text = handle.read()
            for target in re.findall(r"\]\(([^)\s]*)\)", text):
                file, _, name = target.partition("#")
                if "://" in file:
                    continue
                linked = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
                with self.subTest(file=path, link=target):
                    self.assertTrue(os.path.exists(os.path.join(SOURCE, linked)), target)
                    if name and linked in anchors:
                        self.assertIn(name, anchors[linked])
                        checked += 1
        self.assertGreater(checked, 100)  # the reference's own contents are among them


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    CLIENT = sys.argv.pop(1)
    unittest.main()
