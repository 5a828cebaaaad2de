"""The lorvex Python package over the built library, checked against the lorvex command."""

import concurrent.futures
import os
import pickle
import re
import subprocess
import tempfile
import unittest

import lorvex

CLI = os.environ.get("LORVEX_CLI", "lorvex")
EXAMPLES = os.environ.get("LORVEX_EXAMPLES_DIR", "examples")

TCVN3_DOC = (b"{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnTime;}{\\f1\\fcharset0 .VnTimeH;}}"
             b"\\f0 \\'b8{\\f1 \\'b8}}")
UNICODE_DOC = (b"{\\rtf1{\\fonttbl{\\f0\\fcharset0 Times New Roman;}{\\f1\\fcharset0 Times New "
               b"Roman;}}\\f0 \\'e1{\\f1 \\'c1}}")
FRENCH_DOC = b"{\\rtf1{\\fonttbl{\\f0 Book Antiqua;}}\\f0 Le caf\\'e9 est tr\\'e8s chaud}"


def run_cli(*args, check=True):
    return subprocess.run([CLI] + list(args), check=check, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE).stdout


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


class ConvertTest(unittest.TestCase):
    def test_charset_given_by_id_name_alias_or_digits(self):
        for source in (20, "TCVN3", "tcvn3", " ABC ", "20", "auto"):
            for target in (0, "UNICODE", "utf-16le"):
                with self.subTest(source=source, target=target):
                    self.assertEqual(lorvex.convert(TCVN3_DOC, source, target), UNICODE_DOC)
        self.assertEqual(lorvex.convert(bytearray(TCVN3_DOC)), UNICODE_DOC)
        self.assertEqual(lorvex.convert(memoryview(TCVN3_DOC)), UNICODE_DOC)

    def test_same_documents_as_the_command(self):
        cases = [("tcvn3_letter.rtf", "TCVN3", "UNICODE"), ("vni_report.rtf", "VNI", "UTF-8"),
                 ("viqr_note.rtf", "VIQR", "VNI"), ("tcvn3_letter.rtf", "auto", "VIQR")]
        for name, source, target in cases:
            path = os.path.join(EXAMPLES, name)
            for generic in (False, True):
                with self.subTest(name=name, target=target, generic=generic):
                    args = ["convert", "--from", source, "--to", target, path]
                    want = run_cli(*(args + ["--generic-fonts"] if generic else args))
                    self.assertEqual(lorvex.convert(example(name), source, target, False, generic),
                                     want)

    def test_checked_as_the_command_checks(self):
        # Not RTF is refused; a document with no text of the named charset comes back as it
        # is, unless forced.
        for data in (b"PK\x03\x04 a zip", b"", b"%PDF-1.4"):
            with self.subTest(data=data):
                with self.assertRaises(lorvex.NotADocumentError) as caught:
                    lorvex.convert(data, "TCVN3", "UNICODE")
                self.assertIsInstance(caught.exception, ValueError)
                self.assertEqual(caught.exception.code, lorvex.NOT_A_DOCUMENT)
        for source in ("TCVN3", "auto"):
            with self.subTest(source=source):
                self.assertEqual(lorvex.convert(FRENCH_DOC, source, "UNICODE"), FRENCH_DOC)
                self.assertEqual(lorvex.convert(UNICODE_DOC, source, "UNICODE"), UNICODE_DOC)
        forced = lorvex.convert(FRENCH_DOC, "TCVN3", "UNICODE", force=True)
        self.assertNotEqual(forced, FRENCH_DOC)
        with tempfile.NamedTemporaryFile(suffix=".rtf") as f:
            f.write(FRENCH_DOC)
            f.flush()
            want = run_cli("convert", "--from", "TCVN3", "--to", "UNICODE", "--force", f.name)
        self.assertEqual(forced, want)

    def test_output_larger_than_the_first_buffer(self):
        # Each raw byte becomes a four-byte hex escape: the buffer grows many times.
        body = b"\\'b8" * 10 + b"\xb8" * 200000
        document = b"{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnTime;}}\\f0 " + body + b"}"
        out = lorvex.convert(document, "TCVN3", "UNICODE")
        self.assertEqual(out.count(b"\\'e1"), 200010)
        self.assertTrue(out.endswith(b"}"))

    def test_bad_arguments(self):
        for source in ("NOPE", "", 99, 7):
            with self.subTest(source=source):
                with self.assertRaises(lorvex.CharsetError) as caught:
                    lorvex.convert(TCVN3_DOC, source, "UNICODE")
                self.assertEqual(caught.exception.code, lorvex.BAD_CHARSET)
                self.assertIsInstance(caught.exception, ValueError)
                self.assertIn("TCVN3, VPS", str(caught.exception))  # names the valid ones
        for source in (None, True, 2.0):
            with self.subTest(source=source):
                with self.assertRaises(TypeError):
                    lorvex.convert(TCVN3_DOC, source, "UNICODE")
        with self.assertRaises(lorvex.CharsetError):
            lorvex.convert(TCVN3_DOC, "TCVN3", "auto")  # auto is a source only
        for data in (TCVN3_DOC.decode("latin-1"), None, 5):
            with self.subTest(data=data):
                with self.assertRaises(TypeError):
                    lorvex.convert(data)

    def test_auto_source_decodes_each_font_by_its_charset(self):
        mixed = (b"{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}}"
                 b"\\f0 c\\'e9ng\\par\\f1 Vie\\'e4t}")
        for source in ("auto", " AUTO ", lorvex.AUTO):
            with self.subTest(source=source):
                out = lorvex.convert(mixed, source, "UNICODE")
                self.assertEqual(lorvex.extract(out), "c\u1ed9ng\nVi\u1ec7t")

    def test_conversions_on_threads_and_processes_give_the_serial_results(self):
        documents = [(example("tcvn3_letter.rtf"), "TCVN3"), (example("vni_report.rtf"), "VNI"),
                     (example("viqr_note.rtf"), "VIQR")]
        jobs = [(doc, source, target) for doc, source in documents
                for target in ("UNICODE", "VIQR", "UVIQR", "VNI", "HEX-ESCAPE")] * 8
        serial = [lorvex.convert(*job) for job in jobs]
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            self.assertEqual(list(pool.map(lambda job: lorvex.convert(*job), jobs)), serial)
            self.assertEqual(list(pool.map(lorvex.extract, serial)),
                             [lorvex.extract(doc) for doc in serial])
        with concurrent.futures.ProcessPoolExecutor(2) as pool:
            self.assertEqual(list(pool.map(lorvex.convert, *zip(*jobs[:15]))), serial[:15])
            # A failure crosses the process boundary with its class and code.
            failing = pool.submit(lorvex.convert, b"not rtf", "TCVN3", "UNICODE")
            with self.assertRaises(lorvex.NotADocumentError) as caught:
                failing.result()
            self.assertEqual(caught.exception.code, lorvex.NOT_A_DOCUMENT)


class DetectTest(unittest.TestCase):
    def test_same_verdict_as_the_command(self):
        for name in ("tcvn3_letter.rtf", "vni_report.rtf", "viqr_note.rtf", "hello.rtf"):
            with self.subTest(name=name):
                path = os.path.join(EXAMPLES, name)
                want = run_cli("detect", "--brief", path).decode("utf-8").split(": ", 1)[1]
                self.assertEqual(lorvex.detect(example(name)).text, want.strip())
        found = lorvex.detect(b"{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}}"
                              b"\\f0 c\\'e9ng\\par\\f1 Vie\\'e4t}")
        self.assertEqual((found.verdict, found.charset, found.mixed),
                         ("mixed", None, ("TCVN3", "VNI")))


class ExtractTest(unittest.TestCase):
    def test_text_as_the_command_gives_it(self):
        document = b"{\\rtf1 Vi\\u7879?t\\par Vie\\u803?\\u770?t \\u-10179?\\u-8704?}"
        self.assertEqual(lorvex.extract(document), "Vi\u1ec7t\nVi\u1ec7t \U0001F600")
        self.assertEqual(lorvex.extract(document, crlf=True, raw=True),
                         "Vi\u1ec7t\r\nVie\u0323\u0302t \U0001F600")
        self.assertEqual(lorvex.extract(b""), "")
        for name in ("hello.rtf", "tcvn3_letter.rtf"):
            path = os.path.join(EXAMPLES, name)
            for options in ([], ["--crlf", "--raw"]):
                with self.subTest(name=name, options=options):
                    want = run_cli("extract", "--from", "none", *options, path).decode("utf-8")
                    got = lorvex.extract(example(name), crlf=bool(options), raw=bool(options))
                    self.assertEqual(got, want)


class TextTest(unittest.TestCase):
    def test_plain_text_as_the_command(self):
        text = "Tiếng Việt Ω\n".encode("utf-8")
        with self.assertRaises(lorvex.TextConversionError) as caught:
            lorvex.convert_text(text, "UTF-8", "VISCII")
        error = caught.exception
        self.assertEqual((error.code, error.line, error.column, error.offset),
                         (lorvex.UNREPRESENTABLE, 1, 12, 15))
        with tempfile.NamedTemporaryFile() as f:
            f.write(text)
            f.flush()
            command = subprocess.run([CLI, "text", "-f", "UTF-8", "-t", "VISCII", f.name],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.assertIn(error.detail, command.stderr.decode("utf-8"))
            for option, flag in (("-c", "omit"), ("--substitute", "substitute")):
                with self.subTest(option=option):
                    want = run_cli("text", option, "-f", "UTF-8", "-t", "VISCII", f.name)
                    self.assertEqual(lorvex.convert_text(text, "UTF-8", "VISCII", **{flag: True}),
                                     want)
            want = run_cli("text", "-f", "UTF-8", "-t", "TCVN3//TRANSLIT", f.name)
            self.assertEqual(lorvex.convert_text(text, "UTF-8", "TCVN3", translit=True), want)
        again = pickle.loads(pickle.dumps(error))
        self.assertEqual((type(again), again.code, again.line, again.column, str(again)),
                         (type(error), error.code, error.line, error.column, str(error)))

    def test_codecs(self):
        cases = [("lorvex-tcvn3", "Tiếng Việt"), ("lorvex-vni", "Tiếng Việt"),
                 ("LORVEX-VIQR", "Tiếng Việt"), ("lorvex_abc", "Cộng hòa"),
                 ("lorvex-wincp-1258", "Hà Nội")]
        for encoding, text in cases:
            with self.subTest(encoding=encoding):
                data = text.encode(encoding)
                self.assertEqual(data, lorvex.convert_text(text.encode("utf-8"), "UTF-8",
                                                           encoding[7:]))
                self.assertEqual(data.decode(encoding), text)
        self.assertEqual("Việt".encode("lorvex-vni"), b"Vie\xe4t")
        with self.assertRaises(UnicodeEncodeError) as caught:
            "ab Ω".encode("lorvex-viscii")
        self.assertEqual((caught.exception.start, caught.exception.object), (3, "ab Ω"))
        self.assertEqual("ab Ω".encode("lorvex-viscii", "replace"), b"ab #")
        self.assertEqual("ab Ω".encode("lorvex-viscii", "ignore"), b"ab ")
        with self.assertRaises(UnicodeDecodeError) as caught:
            b"ab\xff".decode("lorvex-utf-8")
        self.assertEqual(caught.exception.start, 2)
        with self.assertRaises(LookupError):
            b"x".decode("lorvex-tcvn9")


class ConvertFileTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def write(self, name, data):
        os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_vietnamese_file_names_in_place_and_dates(self):
        self.write("Quyết định số 5.rtf", TCVN3_DOC)
        os.utime(self.path("Quyết định số 5.rtf"), (1000000000, 1000000000))
        result = lorvex.convert_file(self.path("Quyết định số 5.rtf"), self.path("Bản dịch.rtf"))
        self.assertEqual((result.verdict, result.source, result.target, result.bytes_in,
                          result.bytes_out), ("convert", "TCVN3", "UNICODE", len(TCVN3_DOC),
                                              len(UNICODE_DOC)))
        self.assertEqual(self.read("Bản dịch.rtf"), UNICODE_DOC)
        self.assertEqual(os.stat(self.path("Bản dịch.rtf")).st_mtime, 1000000000)
        lorvex.convert_file(self.path("Quyết định số 5.rtf"), self.path("Quyết định số 5.rtf"),
                            20, 0)
        self.assertEqual(self.read("Quyết định số 5.rtf"), UNICODE_DOC)
        # A rerun finds nothing to do and writes nothing.
        again = lorvex.convert_file(self.path("Quyết định số 5.rtf"),
                                    self.path("Quyết định số 5.rtf"))
        self.assertEqual((again.verdict, again.output), ("unchanged", None))
        self.assertEqual(sorted(os.listdir(self.folder.name)),
                         sorted(["Bản dịch.rtf", "Quyết định số 5.rtf"]))

    def test_failures_raise_and_leave_the_output_alone(self):
        self.write("old.rtf", b"old")
        self.write("a.rtf", TCVN3_DOC)
        with self.assertRaises(FileNotFoundError) as caught:
            lorvex.convert_file(self.path("missing.rtf"), self.path("old.rtf"))
        self.assertEqual(caught.exception.filename, self.path("missing.rtf"))
        with self.assertRaises(lorvex.NotADocumentError):
            lorvex.convert_file(self.path("old.rtf"), self.path("new.rtf"))
        with self.assertRaises(FileNotFoundError):
            lorvex.convert_file(self.path("a.rtf"), self.path("no/such/folder/out.rtf"))
        with self.assertRaises(IsADirectoryError):
            lorvex.convert_file(self.folder.name, self.path("x.rtf"))
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["a.rtf", "old.rtf"])
        self.assertEqual(self.read("old.rtf"), b"old")

    def test_convert_path_gives_a_row_for_every_document(self):
        self.write("a.rtf", TCVN3_DOC)
        self.write("b.rtf", b"PK\x03\x04")
        self.write("c.rtf", UNICODE_DOC)
        rows = [lorvex.convert_path(self.path(name), self.path("out/" + name), make_dirs=True)
                for name in ("a.rtf", "b.rtf", "c.rtf", "missing.rtf")]
        self.assertEqual([row.verdict for row in rows], ["convert", "skip", "unchanged", "fail"])
        self.assertEqual([row.output for row in rows], [self.path("out/a.rtf"), None, None, None])
        self.assertTrue(all(row.reason for row in rows[1:]))
        self.assertEqual(os.listdir(self.path("out")), ["a.rtf"])
        for row in rows:
            self.assertEqual(pickle.loads(pickle.dumps(row)), row)
        with self.assertRaises(lorvex.CharsetError):
            lorvex.convert_path(self.path("a.rtf"), self.path("x.rtf"), "TCVN9")


class WalkTest(unittest.TestCase):
    def test_the_documents_the_command_walks(self):
        with tempfile.TemporaryDirectory() as root:
            for name in ("b/2.RTF", "b/1.rtf", "a.rtf", "notes.txt", "out/x.rtf", "c d/ế.rtf"):
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "wb") as f:
                    f.write(TCVN3_DOC)
            os.symlink(os.path.join(root, "b"), os.path.join(root, "linked"))
            os.symlink(os.path.join(root, "a.rtf"), os.path.join(root, "link.rtf"))
            found = [os.path.relpath(p, root) for p in lorvex.walk(root, os.path.join(root, "out"))]
            self.assertEqual(found, ["a.rtf", "b/1.rtf", "b/2.RTF", "c d/ế.rtf"])


class CharsetsTest(unittest.TestCase):
    def test_same_charsets_as_the_command(self):
        listed = []
        for line in run_cli("charsets").decode("utf-8").splitlines():
            match = re.match(r"(\d+)\s+(\S+)\s+(.*?)\s{2,}", line)
            if match:
                aliases = match.group(3).strip()
                aliases = () if aliases == "-" else tuple(a.strip() for a in aliases.split(","))
                listed.append(lorvex.Charset(int(match.group(1)), match.group(2), aliases))
        self.assertEqual(lorvex.charsets(), listed)
        for charset in lorvex.charsets():
            for name in (charset.name,) + charset.aliases:
                self.assertEqual(lorvex.charset_id(name.lower()), charset.id)

    def test_errors_pickle_with_their_code(self):
        for error in (lorvex.CharsetError(lorvex.BAD_CHARSET, "x"), lorvex.LorvexError(6),
                      lorvex.NotADocumentError(lorvex.NOT_A_DOCUMENT, "a.pdf")):
            again = pickle.loads(pickle.dumps(error))
            self.assertEqual((type(again), again.code, str(again)),
                             (type(error), error.code, str(error)))
        self.assertRegex(lorvex.__version__, r"^\d+\.\d+\.\d+$")


if __name__ == "__main__":
    unittest.main()
