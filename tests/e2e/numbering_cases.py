"""/N: numbered names from a template. The entries of a folder are numbered
in the natural order of their names (runs of digits by their value) and
handled in that order, but a chain of renames onto names that other entries
bear is renamed from its free end, so that a numbered sequence shifts
without a taken name. Each case runs its preview first, which must print
the run's report line for line.
"""

import signal

from cases import BANNER, Case, Dir, Expect, RoundTrip, summary


def own_names(*names):
    return {name: name for name in names}


def lines(*pairs):
    return b"".join(b"%s -> %s\n" % (old.encode(), new.encode()) for old, new in pairs)


def numbered(name, args, files, report, tree=None, **kwargs):
    return Case("numbering: " + name, args, BANNER + report, files=files, tree=tree, preview=True,
                **kwargs)


def refused(name, template, message):
    return Case("numbering refused: " + name, ["/N", template, "*"], BANNER + message, files=own_names("a1", "b"))


BAD_COUNTING = b"Error: /N takes {start} or {start,step} after the #: whole numbers of up to 9 digits, step not 0.\n"
SHIFT = ["%03d" % i for i in range(1, 10)]
# Both builds number by the code points: \u00c9 (cp437 0x90) before \u00fc
# (cp437 0x81), though the console's bytes would have them the other way.
ACCENTED = ["\u00fc1", "\u00c91", "zeta", "alpha"]


def accented_report(encoding):
    return b"".join(b"%s -> %s\n" % (old.encode(encoding), new.encode(encoding))
                    for old, new in [("alpha", "n1"), ("zeta", "n2"), ("\u00c91", "n3"), ("\u00fc1", "n4")])


CASES = [
    numbered("numbers in natural order, the extension kept", ["/N", "Trip_###", "IMG*"],
             own_names("IMG_7.JPG", "IMG_9.JPG", "IMG_10.JPG"),
             lines(("IMG_7.JPG", "Trip_001.JPG"), ("IMG_9.JPG", "Trip_002.JPG"), ("IMG_10.JPG", "Trip_003.JPG"))
             + summary(3, 0, 0),
             {"Trip_001.JPG": "IMG_7.JPG", "Trip_002.JPG": "IMG_9.JPG", "Trip_003.JPG": "IMG_10.JPG"}),
    numbered("a prefix", ["/N", "draft_*", "*.txt"], own_names("notes.txt"),
             lines(("notes.txt", "draft_notes.txt")) + summary(1, 0, 0), {"draft_notes.txt": "notes.txt"}),
    numbered("a suffix", ["/N", "*_v2", "*.txt"], own_names("notes.txt"),
             lines(("notes.txt", "notes_v2.txt")) + summary(1, 0, 0), {"notes_v2.txt": "notes.txt"}),
    numbered("a name without an extension", ["/N", "*_#", "R*"], own_names("README", "backup.tar.gz"),
             lines(("README", "README_1")) + summary(1, 0, 0), {"README_1": "README", "backup.tar.gz": "backup.tar.gz"}),
    numbered("only the last dot starts the extension", ["/N", "*_#", "b*"], own_names("README", "backup.tar.gz"),
             lines(("backup.tar.gz", "backup.tar_1.gz")) + summary(1, 0, 0),
             {"README": "README", "backup.tar_1.gz": "backup.tar.gz"}),
    numbered("a number wider than its run is written whole", ["/N", "##{99}", "*"], own_names("a", "b", "c"),
             lines(("a", "99"), ("b", "100"), ("c", "101")) + summary(3, 0, 0), {"99": "a", "100": "b", "101": "c"}),
    numbered("negative numbers: a minus, then the padded digits", ["/N", "f_##{1,-1}", "*"], own_names("a", "b", "c"),
             lines(("a", "f_01"), ("b", "f_00"), ("c", "f_-01")) + summary(3, 0, 0),
             {"f_01": "a", "f_00": "b", "f_-01": "c"}),
    numbered("leading zeros: the fewer first, decided at that run", ["/N", "#", "*"],
             own_names("v2", "v001", "v1", "v01", "a01b", "a1c"),
             lines(("a1c", "1"), ("a01b", "2"), ("v1", "3"), ("v01", "4"), ("v001", "5"), ("v2", "6"))
             + summary(6, 0, 0),
             {"1": "a1c", "2": "a01b", "3": "v1", "4": "v01", "5": "v001", "6": "v2"}),
    numbered("a 30-digit run and names without digits", ["/N", "#", "*"],
             own_names("b", "a" + "9" * 30, "a" + "1" + "0" * 29, "a2", "C"),
             lines(("C", "1"), ("a2", "2"), ("a" + "1" + "0" * 29, "3"), ("a" + "9" * 30, "4"), ("b", "5"))
             + summary(5, 0, 0),
             {"1": "C", "2": "a2", "3": "a1" + "0" * 29, "4": "a" + "9" * 30, "5": "b"}),
    numbered("names beyond ASCII, by their code points", ["/N", "n#", "*"], own_names(*ACCENTED),
             accented_report("utf-8") + summary(4, 0, 0),
             {"n1": "alpha", "n2": "zeta", "n3": "\u00c91", "n4": "\u00fc1"},
             windows=Expect(BANNER + accented_report("cp437") + summary(4, 0, 0),
                            tree={"n1": "alpha", "n2": "zeta", "n3": "\u00c91", "n4": "\u00fc1"})),
    numbered("a dot file: its whole name is the extension", ["/N", "x_#", ".*"], own_names(".bashrc"),
             lines((".bashrc", "x_1.bashrc")) + summary(1, 0, 0), {"x_1.bashrc": ".bashrc"}),
    numbered("/C before and after", ["/C", "upper", "/N", "*_#", "/C", ".lower", "*"],
             own_names("photo.JPG"), lines(("photo.JPG", "PHOTO_1.jpg")) + summary(1, 0, 0),
             {"PHOTO_1.jpg": "photo.JPG"}),
    numbered("/C before it, /T after all", ["/C", "upper", "/T", "6", "/N", "#_*", "*"], own_names("photo.jpg"),
             lines(("photo.jpg", "1_.JPG")) + summary(1, 0, 0), {"1_.JPG": "photo.jpg"}),
    numbered("a later /R writes the # that a template cannot", ["/N", "n_#_*", "/R", "_", "#", "*"],
             own_names("a"), lines(("a", "n#1#a")) + summary(1, 0, 0), {"n#1#a": "a"}),
    numbered("a shift up: the chain from its free end, all renamed", ["/N", "###{2}", "*"], own_names(*SHIFT),
             lines(*[("%03d" % i, "%03d" % (i + 1)) for i in range(9, 0, -1)]) + summary(9, 0, 0),
             {"%03d" % (i + 1): "%03d" % i for i in range(1, 10)}),
    numbered("a shift down, all renamed", ["/N", "###{0}", "*"], own_names(*SHIFT),
             lines(*[("%03d" % i, "%03d" % (i - 1)) for i in range(1, 10)]) + summary(9, 0, 0),
             {"%03d" % (i - 1): "%03d" % i for i in range(1, 10)}),
    numbered("a swap: both fail, nothing lost", ["/N", "#{2,-1}", "*"], own_names("1", "2"),
             b"Error: Unable to rename 1 to 2\nError: Unable to rename 2 to 1\n" + summary(0, 0, 2)),
    numbered("an entry outside the pattern bearing a target name", ["/N", "b#", "a*"], own_names("a1", "a2", "b2"),
             b"a1 -> b1\nError: Unable to rename a2 to b2\n" + summary(1, 0, 1),
             {"b1": "a1", "a2": "a2", "b2": "b2"}),
    numbered("an entry whose name stays uses up its number", ["/N", "f#", "*"], own_names("f2", "a", "g"),
             b"a -> f1\nf2 does not need to be renamed\ng -> f3\n" + summary(2, 1, 0),
             {"f1": "a", "f2": "f2", "f3": "g"}),
    numbered("/S: each folder counts from 1, a folder among its parent's entries", ["/S", "/N", "#_*", "*"],
             {"x": "x", "sub": Dir(own_names("q", "p")), "y": "y"},
             lines(("sub/p", "sub/1_p"), ("sub/q", "sub/2_q"), ("sub", "1_sub"), ("x", "2_x"), ("y", "3_y"))
             + summary(5, 0, 0),
             {"1_sub": Dir({"1_p": "p", "2_q": "q"}), "2_x": "x", "3_y": "y"},
             windows=Expect(BANNER + b"sub\\p -> sub\\1_p\nsub\\q -> sub\\2_q\nsub -> 1_sub\nx -> 2_x\ny -> 3_y\n"
                            + summary(5, 0, 0), tree={"1_sub": Dir({"1_p": "p", "2_q": "q"}), "2_x": "x", "3_y": "y"})),

    numbered("/S: subfolders are visited in the order of their numbers", ["/S", "/N", "d#", "*"],
             {"s10": Dir(own_names("b")), "s9": Dir(own_names("a"))},
             lines(("s9/a", "s9/d1"), ("s10/b", "s10/d1"), ("s9", "d1"), ("s10", "d2")) + summary(4, 0, 0),
             {"d1": Dir({"d1": "a"}), "d2": Dir({"d1": "b"})},
             windows=Expect(BANNER + b"s9\\a -> s9\\d1\ns10\\b -> s10\\d1\ns9 -> d1\ns10 -> d2\n"
                            + summary(4, 0, 0), tree={"d1": Dir({"d1": "a"}), "d2": Dir({"d1": "b"})})),

    Case("numbering refused: twice", ["/N", "a#", "/N", "b#", "*"], BANNER + b"Numbering can only be specified once\n",
         files=own_names("a1")),
    refused("an empty template", "", b"Error: The template of /N is empty.\n"),
    refused("a second run of #", "#_##", b"Error: The template of /N holds more than one run of #.\n"),
    refused("a step of 0", "#{1,0}", BAD_COUNTING),
    refused("ten digits", "#{1234567890}", BAD_COUNTING),
    refused("a plus sign", "#{+1}", BAD_COUNTING),
    refused("unclosed braces", "#{1", BAD_COUNTING),
    Case("numbering refused: the twenty-first operation", ["/D", "x"] * 20 + ["/N", "#", "*"],
         BANNER + b"Error: Too many /R, /D and /N flags, at most 20 can be given.\n", files=own_names("a")),
    Case("numbering: twenty operations with /N among them are accepted", ["/D", "x"] * 19 + ["/N", "#_*", "*"],
         BANNER + b"ax -> 1_a\n" + summary(1, 0, 0), files={"ax": "ax"}, tree={"1_a": "ax"}),

    Case("numbering undo round trip: a shift up", None, None, files={"work": Dir(own_names(*SHIFT))}, cwd="work",
         round_trip=RoundTrip([["/N", "###{2}", "*"]])),
    Case("numbering undo round trip: a shift down, with /S", None, None,
         files={"work": Dir({"001": Dir(own_names("1", "2")), "002": "002", "003": "003"})}, cwd="work",
         round_trip=RoundTrip([["/S", "/N", "###{0}", "*"]])),
    # Stopped after three renames, 009..007 have moved up and 006 is still
    # there: the undo gives every name back.
    Case("numbering undo round trip: interrupted mid-shift", None, None, files={"work": Dir(own_names(*SHIFT))},
         cwd="work", round_trip=RoundTrip([["/N", "###{2}", "*"]], fault="signal-after 3 INT",
                                          run_status=-signal.SIGINT), windows=None),
]
