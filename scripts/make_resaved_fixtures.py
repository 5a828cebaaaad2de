#!/usr/bin/env python3
"""Makes tests/data/resaved/: legacy Vietnamese documents as LibreOffice re-saves them.

Each legacy document is written here with its text as \\'hh bytes in a legacy font, then saved
by LibreOffice as RTF, and also as .doc and that again as RTF. The expected Unicode text goes
beside them in NAME.txt. Run by hand from the repository root (needs soffice, iconv and a built
build/bin/lorvex for the TCVN3, VPS and VNI bytes); the output is committed.
"""
import os
import shutil
import subprocess
import sys
import tempfile

OUT = "tests/data/resaved"
LORVEX = "build/bin/lorvex"

# Every lower-case and capital letter with every tone, and the punctuation of a letter.
LINES = [
    "Báo cáo năm: Kính gửi Ông Nguyễn Văn An, người được ủy quyền.",
    "aàảãáạ ăằẳẵắặ âầẩẫấậ eèẻẽéẹ êềểễếệ iìỉĩíị oòỏõóọ ôồổỗốộ ơờởỡớợ uùủũúụ ưừửữứự yỳỷỹýỵ đ",
    "AÀẢÃÁẠ ĂẰẲẴẮẶ ÂẦẨẪẤẬ EÈẺẼÉẸ ÊỀỂỄẾỆ IÌỈĨÍỊ OÒỎÕÓỌ ÔỒỔỖỐỘ ƠỜỞỠỚỢ UÙỦŨÚỤ ƯỪỬỮỨỰ YỲỶỸÝỴ Đ",
]
# Capitals that TCVN3 and VPS fonts leave to their all-capitals companions, or hold below 0x20
# (which LibreOffice drops as control characters): only the lines each charset can carry.
DOCUMENTS = [
    ("tcvn3", "TCVN3", ".VnTime", LINES[:2]),
    ("vps", "VPS", "VPS Times", LINES[:2]),
    ("viscii", "VISCII", "VN-TienGiang", LINES[:2]),
    ("vni", "VNI", "VNI-Times", LINES),
]


def encode(charset, text):
    if charset == "VISCII":
        return subprocess.run(["iconv", "-f", "UTF-8", "-t", "VISCII"], input=text.encode(),
                              capture_output=True, check=True).stdout
    return subprocess.run([LORVEX, "text", "--from", "UTF-8", "--to", charset],
                          input=text.encode(), capture_output=True, check=True).stdout


def escape(data):
    return "".join(chr(b) if 0x20 <= b < 0x7F and chr(b) not in "\\{}" else "\\'%02x" % b
                   for b in data)


def legacy_rtf(charset, font, lines, unicode_line=None):
    fonts = "{\\f0\\fnil\\fcharset0 %s;}{\\f1\\fswiss\\fcharset0 Arial;}" % font
    body = "".join("\\f0 %s\\par\n" % escape(encode(charset, line)) for line in lines)
    if unicode_line is not None:
        body += "\\f1 %s\\par\n" % unicode_line
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl%s}\n%s}\n" % (fonts, body)


def soffice(profile, fmt, path, outdir):
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                    "--convert-to", fmt, "--outdir", outdir, path],
                   check=True, capture_output=True)


def write_text(name, text):
    with open(os.path.join(OUT, name + ".txt"), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    work = tempfile.mkdtemp()
    profile = os.path.join(work, "profile")
    # A mixed document: the euro in a Unicode font must stay the euro.
    documents = DOCUMENTS + [("tcvn3_mixed", "TCVN3", ".VnTime", LINES[:1])]
    for name, charset, font, lines in documents:
        mixed = name.endswith("_mixed")
        source = os.path.join(work, name + ".rtf")
        with open(source, "w", encoding="ascii") as f:
            f.write(legacy_rtf(charset, font, lines, "Price: 5 \\u8364\\'80" if mixed else None))
        expected = "\n".join(lines + (["Price: 5 €"] if mixed else [])) + "\n"
        soffice(profile, "rtf", source, os.path.join(work, "rtf"))
        shutil.copy(os.path.join(work, "rtf", name + ".rtf"), os.path.join(OUT, name + ".rtf"))
        write_text(name, expected)
        if charset == "VPS":
            # Through .doc, LibreOffice 7.4 gives "VPS Times" \fcharset128 and writes the bytes
            # 0x80-0x9F as \uN\'3f: nothing tells those bytes apart any more.
            continue
        soffice(profile, "doc", source, os.path.join(work, "doc"))
        soffice(profile, "rtf", os.path.join(work, "doc", name + ".doc"), os.path.join(work, "doc"))
        shutil.copy(os.path.join(work, "doc", name + ".rtf"),
                    os.path.join(OUT, name + "_via_doc.rtf"))
        write_text(name + "_via_doc", expected)
    shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
