#!/usr/bin/python3
"""The bash completion offers exactly the options each subcommand's parser
reads: for every subcommand (and batch --analysis NAME, case show/export,
power by the test's name) the words completed after "--" are the options its
--help lists, and after an option whose value is one of a list, that list.

usage: completion_test.py TARVELIN_CLI COMPLETION_FILE
"""
import re
import subprocess
import sys

CLI, COMPLETION = sys.argv[1], sys.argv[2]

# _init_completion and _filedir stand in for bash-completion's: the words as
# the test sets them, and a marker for a file name.
DRIVER = r'''
_init_completion() {
    words=("${line[@]}"); cword=$((${#line[@]} - 1)); cur=${words[cword]}; prev=${words[cword-1]}
}
_filedir() { COMPREPLY=(FILE:"$1"); }
source "$1"; shift
line=("$@")
_tarvelin_cli
printf '%s\n' "${COMPREPLY[@]}"
'''


def completed(*line):
    result = subprocess.run(["bash", "-c", DRIVER, "driver", COMPLETION, "tarvelin-cli", *line],
                            capture_output=True, text=True, check=True)
    return set(w for w in result.stdout.split("\n") if w)


def help_text(*command):
    result = subprocess.run([CLI, *command, "--help"], capture_output=True, text=True)
    return result.stdout


OPTION = re.compile(r"^  (?:(-\w),)?(-{1,2}[a-z][\w-]*)(?:\s+(\S+))?", re.M)
CHOICES = re.compile(r"^[a-z0-9.,;-]+(\|[a-z0-9.,;-]+)+$")


def help_options(text):
    """The option words a help lists (the long form where there is one) and,
    for those whose value is one of a list, the list."""
    options, choices = set(), {}
    for short, name, value in OPTION.findall(text):
        options.add(name)
        if value and CHOICES.match(value):
            choices[name] = set(value.split("|"))
    # A simulation's shards, told after the options: read before the
    # subcommand's parser.
    if "--shard I/N (or slurm) -o PART" in text:
        options |= {"--shard", "--output"}
    if "--after STATE" in text:
        options.add("--after")
    return options, choices


def subcommands():
    text = help_text()
    part = text[text.index("Subcommands"):]
    return re.findall(r"^  ([a-z][a-z-]*)", part, re.M)


failures = []


def check(line, options, choices):
    offered = completed(*line, "-")
    if offered != options:
        failures.append(f"{' '.join(line)}: offers {sorted(offered - options)} it does not read, "
                        f"lacks {sorted(options - offered)}")
    for name, values in choices.items():
        got = completed(*line, name, "")
        # A ';' goes on the command line escaped.
        got = {";" if w == "\\;" else w for w in got}
        if got != values:
            failures.append(f"{' '.join(line)} {name}: completes {sorted(got)}, takes {sorted(values)}")


names = subcommands()
assert "deficit" in names and "batch" in names, names
for name in names:
    if name == "power":
        options, choices = set(), {}
        for entry in ("power-deficit", "power-difference"):
            o, c = help_options(help_text(entry))
            options |= o
            choices.update(c)
        options.discard("--test")
        choices.pop("--test", None)
        check([name], options, choices)
        tests = completed(name, "")
        for entry in ("power-deficit", "power-difference"):
            _, c = help_options(help_text(entry))
            if not c["--test"] <= tests:
                failures.append(f"power: offers the tests {sorted(tests)}, lacks {sorted(c['--test'] - tests)}")
    elif name == "slurm":
        options, choices = help_options(help_text(name))
        check([name], options | {"--help", "--version"}, choices)
    elif name == "case":
        for command in ("show", "export"):
            check([name, command], *help_options(help_text(name, command)))
    else:
        check([name], *help_options(help_text(name)))
batch_analyses = re.search(r"it runs (.*)", subprocess.run(
    [CLI, "batch", "--analysis", "nothing", "x.csv"], capture_output=True, text=True).stderr).group(1)
for entry in batch_analyses.split(", "):
    check(["batch", "--analysis", entry], *help_options(help_text("batch", "--analysis", entry)))
check([], *help_options(help_text()))
if completed("") != set(names) | {"help"}:
    failures.append(f"the subcommands: offers {sorted(completed(''))}, has {sorted(names)}")

print("\n".join(failures))
sys.exit(1 if failures else 0)
