"""The binding declarations as the API reference shows them: the .pkg files the bindings are
generated from, package by package in registration order, and the declarations of the
functions registered by hand, written next to their registrations in the C++ sources."""
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
BINDINGS = "scripting/lua/bindings"
GAME = "game/lua"
# The packages in the order the client registers them: the folder of their files and the file
# that includes the others.
PACKAGES = [
    (BINDINGS, "engine.pkg"),
    (BINDINGS, "engine_extensions.pkg"),
    (GAME, "game.pkg"),
    (GAME, "game_extensions.pkg"),
]
# The folders whose C++ sources may register functions by hand.
HAND_BOUND_FOLDERS = ["app", "scripting", "extensions", "game", "kits"]
# "// Lua OWNER: DECLARATION [-- NOTE]": a function registered by hand into the class or table
# OWNER, in a comment above its registration; comment lines right after it continue it.
HAND_BOUND = re.compile(r"^// Lua (\w+): (.*?\))(?:\s+--\s+(.*))?$")

QUALIFIERS = {"tolua_outside", "static", "virtual", "inline", "explicit", "extern"}


class Member:
    """One entry of a class or table: its text in the reference, the names the binding
    registers for it, what it is (function, constructor, destructor or field) and its note."""

    def __init__(self, kind, text, names, note=None):
        self.kind = kind
        self.text = text
        self.names = names
        self.note = note


class Class:
    def __init__(self, name, bases, note=None):
        self.name = name
        self.bases = bases
        self.note = note  # Markdown shown under its heading
        self.members = []
        self.constants = []  # "NAME" or "NAME = VALUE"


class Group:
    """The declarations of one file."""

    def __init__(self, name, title, description):
        self.name = name
        self.title = title  # its section's heading in the reference
        self.description = description
        self.classes = []
        self.functions = []  # Members of the global table
        self.constants = []


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


# "/// # TITLE", the first line of every declaration file: the heading of its section in the
# reference (of its package, for the file that includes the others), saying what it holds.
TITLE_LINE = re.compile(r"^/// # (\S.*?)\s*$")
# "/// TEXT" lines right before a class are its note in the reference (Markdown, lines kept);
# right before a member or a global function, its note (joined into one line).
NOTE_LINE = re.compile(r"^[ \t]*///(?: (.*)|[ \t]*)$")
# A note in the declaration text once its comment lines are gone: it leads the statement after it.
NOTE_MARK = re.compile(r"^\s*\x01(\d+)\x01\s*")


def leading_comment(text):
    """The file's first comment paragraph (without notes), joined into one line."""
    lines = []
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("//") and not stripped.startswith("///"):
            lines.append(stripped[2:].strip())
        elif lines or stripped:
            break
    return " ".join(lines)


def flat(text):
    return " ".join(text.split())


def split_statements(body, rest=None):
    """Top-level statements of a declaration text, as written: "#define" lines, blocks with
    their trailing ';', and plain declarations ending in ';'. What follows the last one goes
    into the list `rest`, when given."""
    statements, current, depth, i = [], "", 0, 0
    while i < len(body):
        ch = body[i]
        if depth == 0 and not NOTE_MARK.sub("", current).strip() and body.startswith("#", i):
            end = body.find("\n", i)
            end = len(body) if end < 0 else end
            statements.append((current + body[i:end]).strip())
            current = ""
            i = end + 1
            continue
        current += ch
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
        elif ch == ";" and depth == 0:
            statements.append(current.strip())
            current = ""
        i += 1
    if rest is not None:
        rest.append(current)
    return statements


def define(statement):
    """A "#define NAME [VALUE]" line as "NAME" or "NAME = VALUE"."""
    parts = statement.split(None, 2)
    if len(parts) < 2:
        return None
    return parts[1] + (" = " + parts[2] if len(parts) > 2 else "")


def enum_constants(text):
    names = re.findall(r"(\w+)\s*(?:=\s*([^,}]+))?\s*[,}]", text[text.find("{"):])
    return [name + (" = " + value.strip() if value else "") for name, value in names]


def function_declaration(text):
    """A function declaration (without its ';') as (Lua name, signature), or None. The
    signature is the C++ one under the Lua name, without the Lua state the binding passes."""
    words = [w for w in flat(text).rstrip(";").split(" ") if w not in QUALIFIERS]
    text = " ".join(words)
    renamed = re.match(r"^(.*?)(?<![\w~])(~?\w+|operator\W+)\s*@\s*(\w+)\s*(\(.*)$", text)
    if renamed:
        result, lua_name, params = renamed.group(1), renamed.group(3), renamed.group(4)
    else:
        plain = re.match(r"^(.*?)(?<![\w~])(~?\w+)\s*(\(.*)$", text)
        if not plain:
            return None
        result, lua_name, params = plain.group(1), plain.group(2), plain.group(3)
    params = re.sub(r"\(\s*lua_State\s*\*\s*\w*\s*,?\s*", "(", params)
    params = re.sub(r"\)\s*const\s*$", ")", params)
    result = result.strip()
    return lua_name, (result + " " if result else "") + lua_name + params


def mark_notes(text, notes):
    """The text with each run of note lines replaced by a mark leading the statement after it;
    the notes' lines (without "/// ") go into `notes`, which the marks index."""
    out, run = [], None
    for line in text.splitlines(keepends=True):
        found = NOTE_LINE.match(line.rstrip("\n"))
        if found:
            if run is None:
                run = []
                notes.append(run)
                out.append("\x01%d\x01 " % (len(notes) - 1))
            run.append(found.group(1) or "")
            continue
        run = None
        out.append(line)
    return "".join(out)


def take_note(statement, notes):
    """(statement without its note mark, the note's lines or None)."""
    found = NOTE_MARK.match(statement)
    if not found:
        return statement, None
    return statement[found.end():], notes[int(found.group(1))]


def joined(lines):
    return " ".join(line.strip() for line in lines if line.strip()) if lines else None


def markdown(lines):
    return "\n".join(lines).strip("\n") if lines else None


def function_member(text, owner, note=None):
    """A declared function of the class `owner` (None: of the global table) as a Member.
    Constructors are the binding's "new" and "new_local" (whose object the collector
    owns), the destructor its "delete"."""
    found = function_declaration(text)
    if not found:
        return None
    name, signature = found
    if owner and name == owner:
        return Member("constructor", "constructor new" + signature[len(owner):], ["new", "new_local"], note)
    if owner and name == "~" + owner:
        return Member("destructor", "delete()", ["delete"], note)
    static = "static " if re.search(r"\bstatic\b", text) else ""
    return Member("function", static + signature, [name], note)


def field_member(text, note=None):
    """A field declaration as a Member named by its Lua name (after '@' when renamed)."""
    words = [w for w in flat(text).rstrip(";").split(" ") if w not in QUALIFIERS]
    if not words:
        return None
    declared = " ".join(words)
    renamed = re.search(r"@\s*(\w+)", declared)
    name = renamed.group(1) if renamed else re.search(r"(\w+)\s*(?:\[[^\]]*\])?$", declared).group(1)
    return Member("field", "field " + declared, [name], note)


def read_class(statement, group, notes, problems, note=None):
    head, _, rest = statement.partition("{")
    inner = rest[: rest.rfind("}")]
    match = re.match(r"(?:class|struct)\s+(\w+)\s*(?::\s*(.*))?$", flat(head))
    if not match:
        return
    bases = [b.replace("public", "").strip() for b in (match.group(2) or "").split(",") if b.strip()]
    declared = Class(match.group(1), bases, markdown(note))
    rest = []
    for text in split_statements(inner, rest):
        text = re.sub(r"^(public|protected|private)\s*:\s*", "", text)
        text, member_note = take_note(text, notes)
        if not text:
            continue
        if text.startswith("#") or text.startswith("enum"):
            if member_note:
                problems.append("%s: class %s: a note (///) stands before a constant; notes go before a class, a "
                                "function or a field" % (group.name, declared.name))
            if text.startswith("#"):
                constant = define(text)
                if constant:
                    declared.constants.append(constant)
            else:
                declared.constants += enum_constants(text)
        else:
            entry = (function_member(text, declared.name, joined(member_note)) if "(" in text else
                     field_member(text, joined(member_note)))
            if entry:
                declared.members.append(entry)
    if NOTE_MARK.search(rest[0]):
        problems.append("%s: class %s: a note (///) at the end of the class belongs to nothing" %
                        (group.name, declared.name))
    group.classes.append(declared)


def read_statement(statement, group, notes, problems):
    statement, note = take_note(statement, notes)
    text = flat(statement)
    if note and not (re.match(r"(class|struct)\s+\w+[^;{]*\{", text) or
                     ("(" in text and not text.startswith(("#", "enum", "typedef", "register_modules")))):
        problems.append("%s: a note (///) stands before %s; notes go before a class, a function or a field" %
                        (group.name, repr(text[:40]) if text else "nothing"))
    if text.startswith("#define"):
        constant = define(text)
        if constant:
            group.constants.append(constant)
    elif re.match(r"(class|struct)\s+\w+[^;{]*\{", text):
        read_class(statement, group, notes, problems, note)
    elif text.startswith("enum"):
        group.constants += enum_constants(text)
    elif text.startswith(("typedef", "class ", "struct ", "register_modules")):
        return  # type names and registration hooks add nothing a script calls
    elif "(" in text:
        entry = function_member(text, None, joined(note))
        if entry:
            group.functions.append(entry)


def take_title(name, text, problems):
    """(the title on the first line of the file `name`, the text without it); a missing title
    and one on another line go into `problems`."""
    first, newline, rest = text.partition("\n")
    found = TITLE_LINE.match(first.strip())
    title = found.group(1) if found else None
    if found:
        text = newline + rest  # the line stays, empty
    if not title:
        problems.append("%s: no title: a declaration file starts with the heading of its section in the Lua API "
                        "reference, \"/// # What it holds\"" % name)
    for number, line in enumerate(text.splitlines(), 1):
        if number > 1 and TITLE_LINE.match(line.strip()):
            problems.append("%s:%d: a title (/// # ...) belongs on the file's first line" % (name, number))
    return title, text


def read_declarations(name, text, groups, problems, read_included):
    """Reads the declaration text of the file `name` into a new group of `groups`, and the
    files it includes (through `read_included(name)`) at their places."""
    title, text = take_title(name, text, problems)
    group = Group(name, title, leading_comment(text))
    groups.append(group)
    notes = []
    pending = []

    def flush():
        rest = []
        for statement in split_statements("".join(pending), rest):
            read_statement(statement, group, notes, problems)
        if NOTE_MARK.search(rest[0]):
            problems.append("%s: a note (///) belongs to nothing: notes go before a class, a function or a field" %
                            name)
        pending.clear()

    for line in strip_comments(mark_notes(text, notes)).splitlines(keepends=True):
        included = re.match(r'\s*\$pfile\s+"([^"]+)"', line)
        if included:
            flush()
            read_included(included.group(1))
        elif not line.lstrip().startswith("$"):
            pending.append(line)
    flush()


def read_file(folder, name, groups, problems):
    """Reads a declaration file, and the files it includes at their places."""
    with open(os.path.join(ROOT, folder, name), encoding="utf-8") as handle:
        text = handle.read()
    read_declarations(name, text, groups, problems, lambda included: read_file(folder, included, groups, problems))


def read_packages(problems):
    """Every package as (title, groups), in registration order: the title of the file that
    includes the others, whose group comes first. Notes that belong to nothing and missing
    titles go into `problems`."""
    packages = []
    for folder, top in PACKAGES:
        groups = []
        read_file(folder, top, groups, problems)
        packages.append((groups[0].title, groups))
    return packages


class HandBound:
    """A function declared next to its registration by hand."""

    def __init__(self, path, line, owner, member):
        self.path = path
        self.line = line
        self.owner = owner
        self.member = member


def hand_bound_sources():
    for folder in HAND_BOUND_FOLDERS:
        for directory, _, files in sorted(os.walk(os.path.join(ROOT, folder))):
            for name in sorted(files):
                if name.endswith(".cpp"):
                    yield os.path.relpath(os.path.join(directory, name), ROOT)


def marker_comments(text):
    """(line number, comment) of each "// Lua OWNER:" comment, with the comment lines that
    continue it joined."""
    found, lines = [], text.splitlines()
    for index, line in enumerate(lines):
        if not re.match(r"\s*// Lua \w+:", line):
            continue
        comment = line.strip()
        for following in lines[index + 1:]:
            following = following.strip()
            if not following.startswith("//") or following.startswith("// Lua "):
                break
            comment += " " + following[2:].strip()
        found.append((index + 1, comment))
    return found


def hand_bound_in(path, text):
    """(declarations, problems): the hand-bound declarations of one C++ source, and its marker
    comments that do not parse."""
    declarations, problems = [], []
    for number, comment in marker_comments(text):
        found = HAND_BOUND.match(comment)
        member = found and function_member(found.group(2), found.group(1), found.group(3))
        if member:
            declarations.append(HandBound(path, number, found.group(1), member))
        else:
            problems.append("%s:%d: not a declaration: %s" % (path, number, comment))
    return declarations, problems


def read_hand_bound():
    """(declarations, problems) of every C++ source that may register functions by hand."""
    declarations, problems = [], []
    for path in hand_bound_sources():
        with open(os.path.join(ROOT, path), encoding="utf-8") as handle:
            found, wrong = hand_bound_in(path, handle.read())
        declarations += found
        problems += wrong
    return declarations, problems
