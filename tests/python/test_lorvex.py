"""The lorvex Python module over the built library, checked against the lorvex command."""

import concurrent.futures
import os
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


def run_cli(*args):
    return subprocess.run([CLI] + list(args), check=True, stdout=subprocess.PIPE).stdout


class ConvertTest(unittest.TestCase):
    def test_charset_given_by_id_name_alias_or_digits(self):
        for source in (20, "TCVN3", "tcvn3", " ABC ", "20"):
            for target in (0, "UNICODE", "utf-16le"):
                with self.subTest(source=source, target=target):
                    self.assertEqual(lorvex.convert(TCVN3_DOC, source, target), UNICODE_DOC)

    def test_same_documents_as_the_command(self):
        cases = [("tcvn3_letter.rtf", "TCVN3", "UNICODE"), ("vni_report.rtf", "VNI", "UTF-8"),
                 ("viqr_note.rtf", "VIQR", "VNI"), ("tcvn3_letter.rtf", "TCVN3", "VIQR")]
        for name, source, target in cases:
            path = os.path.join(EXAMPLES, name)
            with open(path, "rb") as f:
                document = f.read()
            for generic in (False, True):
                with self.subTest(name=name, target=target, generic=generic):
                    args = ["convert", "--from", source, "--to", target, path]
                    want = run_cli(*(args + ["--generic-fonts"] if generic else args))
                    self.assertEqual(lorvex.convert(document, source, target, generic), want)

    def test_output_larger_than_the_first_buffer(self):
        # Each raw byte becomes a four-byte hex escape: the module must grow its buffer.
        body = b"\\'b8" * 10 + b"\xb8" * 20000
        document = b"{\\rtf1{\\fonttbl{\\f0\\fcharset0 .VnTime;}}\\f0 " + body + b"}"
        out = lorvex.convert(document, "TCVN3", "UNICODE")
        self.assertEqual(out.count(b"\\'e1"), 20010)
        self.assertTrue(out.endswith(b"}"))

    def test_failures_carry_the_result_code(self):
        for source in (7, "NOPE", "", 99, None, True):
            with self.subTest(source=source):
                with self.assertRaises(lorvex.LorvexError) as caught:
                    lorvex.convert(TCVN3_DOC, source, "UNICODE")
                self.assertEqual(caught.exception.code, lorvex.BAD_CHARSET)
        with self.assertRaises(TypeError):
            lorvex.convert(TCVN3_DOC.decode("latin-1"), "TCVN3", "UNICODE")

    def test_auto_source_decodes_each_font_by_its_charset(self):
        mixed = (b"{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}}"
                 b"\\f0 c\\'e9ng\\par\\f1 Vie\\'e4t}")
        for source in ("auto", " AUTO ", lorvex.AUTO):
            with self.subTest(source=source):
                out = lorvex.convert(mixed, source, "UNICODE")
                self.assertEqual(lorvex.extract(out), "c\u1ed9ng\r\nVi\u1ec7t")
        with self.assertRaises(lorvex.LorvexError) as caught:
            lorvex.convert(b"{\\rtf1 c\\'e9ng}", "auto", "UNICODE")
        self.assertEqual(caught.exception.code, lorvex.NOT_RECOGNISED)
        with self.assertRaises(lorvex.LorvexError) as caught:
            lorvex.convert(mixed, "TCVN3", "auto")
        self.assertEqual(caught.exception.code, lorvex.BAD_CHARSET)

    def test_conversions_on_many_threads_give_the_serial_results(self):
        documents = []
        for name, source in (("tcvn3_letter.rtf", "TCVN3"), ("vni_report.rtf", "VNI"),
                             ("viqr_note.rtf", "VIQR")):
            with open(os.path.join(EXAMPLES, name), "rb") as f:
                documents.append((f.read(), source))
        jobs = [(doc, source, target) for doc, source in documents
                for target in ("UNICODE", "VIQR", "UVIQR", "VNI", "HEX-ESCAPE")] * 20
        serial = [lorvex.convert(*job) for job in jobs]
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            parallel = list(pool.map(lambda job: lorvex.convert(*job), jobs))
            texts = list(pool.map(lorvex.extract, serial))
        self.assertEqual(parallel, serial)
        self.assertEqual(texts, [lorvex.extract(doc) for doc in serial])


class ExtractTest(unittest.TestCase):
    def test_text_as_str(self):
        cases = [(b"{\\rtf1 Hello\\par World}", "Hello\r\nWorld"),
                 (UNICODE_DOC, "\u00e1\u00c1"),
                 (b"{\\rtf1 \\u7870?\\u-10179?\\u-8704?}", "\u1ebe\U0001F600"),
                 (b"", "")]
        for document, want in cases:
            with self.subTest(document=document):
                self.assertEqual(lorvex.extract(document), want)

    def test_same_text_as_the_command(self):
        path = os.path.join(EXAMPLES, "hello.rtf")
        with open(path, "rb") as f:
            document = f.read()
        self.assertEqual(lorvex.extract(document), run_cli("extract", "--crlf", "--raw", path).decode("utf-8"))


class ConvertFileTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_vietnamese_file_names_and_in_place(self):
        self.write("Quyết định số 5.rtf", TCVN3_DOC)
        lorvex.convert_file(self.path("Quyết định số 5.rtf"), self.path("Bản dịch.rtf"), "TCVN3",
                            "UNICODE")
        self.assertEqual(self.read("Bản dịch.rtf"), UNICODE_DOC)
        lorvex.convert_file(self.path("Quyết định số 5.rtf"), self.path("Quyết định số 5.rtf"),
                            20, 0)
        self.assertEqual(self.read("Quyết định số 5.rtf"), UNICODE_DOC)
        self.assertEqual(sorted(os.listdir(self.folder.name)),
                         sorted(["Bản dịch.rtf", "Quyết định số 5.rtf"]))

    def test_failures_leave_the_output_alone(self):
        self.write("old.rtf", b"old")
        cases = [("missing.rtf", "old.rtf", "TCVN3", lorvex.INPUT_UNREADABLE),
                 ("missing.rtf", "new.rtf", "TCVN3", lorvex.INPUT_UNREADABLE),
                 ("old.rtf", "no/such/folder/out.rtf", "TCVN3", lorvex.OUTPUT_UNWRITABLE)]
        for src, dst, source, code in cases:
            with self.subTest(src=src, dst=dst):
                with self.assertRaises(lorvex.LorvexError) as caught:
                    lorvex.convert_file(self.path(src), self.path(dst), source, "UNICODE")
                self.assertEqual(caught.exception.code, code)
                self.assertEqual(os.listdir(self.folder.name), ["old.rtf"])
                self.assertEqual(self.read("old.rtf"), b"old")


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


if __name__ == "__main__":
    unittest.main()
