#!/usr/bin/python3
"""Writes tests/data/office/legacy_workbook.xlsx from the TCVN3 letter in examples/ (python3-openpyxl).

    /usr/bin/python3 tests/office/make_workbook_fixture.py

A legacy keyboard's bytes are stored as the Windows-1252 characters of the bytes, as Excel stores
text typed in .VnTime. openpyxl writes every string inline and no rich text; the package it wrote
is then given a shared string table as Excel writes one (the last row's text stays inline), with
a rich-text entry in it.
"""
import io
import os
import re
import zipfile

import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def legacy(raw: bytes) -> str:
    """The characters a legacy keyboard's bytes are stored as (Windows-1252, its gaps as C1)."""
    return "".join(bytes([b]).decode("cp1252", errors="ignore") or chr(b) for b in raw)


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def shared_strings(sheet, rich):
    """The sheet with its inline strings (but row 6's) made shared, and the shared string table."""
    entries, index = [], {}

    def share(m):
        if m.group(1).startswith("A6"):
            return m.group(0)
        si = rich if m.group(3) == "RICH-TEXT" else "<si><t>" + m.group(3) + "</t></si>"
        if si not in index:
            index[si] = len(entries)
            entries.append(si)
        return '<c r="%s t="s"><v>%d</v></c>' % (m.group(1), index[si])

    cells = len(re.findall(r't="inlineStr"', sheet)) - 1
    sheet = re.sub(r'<c r="([^"]*"(?: s="\d+")?) t="inlineStr"><is>(<t>(.*?)</t>)</is></c>', share, sheet)
    table = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" '
             'uniqueCount="%d">%s</sst>' % (cells, len(entries), "".join(entries)))
    return sheet, table


def letter_lines():
    with open(os.path.join(ROOT, "examples", "tcvn3_letter.rtf"), "rb") as f:
        rtf = f.read().decode("ascii")
    lines = []
    for line in rtf.splitlines():
        if not line.endswith("\\par"):
            continue
        text = re.sub(r"^(\\[a-z]+\d* ?)+", "", line[: -len("\\par")])
        text = re.sub(r"\\b0?", "", text)
        raw = re.sub(r"\\'([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), text)
        lines.append(legacy(raw.encode("latin-1")))
    return lines  # title (caps font), greeting, body, closing


def main():
    title, greeting, body, closing = letter_lines()
    place = legacy(b"H\xb5 N\xe9i")  # the letter's "Ha Noi"
    vntime = Font(name=".VnTime", size=12)
    arial = Font(name="Arial", size=11)

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = place
    ws["A1"], ws["A1"].font = greeting, vntime
    ws["B1"], ws["B1"].font = "Cà phê sữa đá", arial
    ws["A2"], ws["A2"].font = title, Font(name=".VnTimeH", size=14, bold=True)
    ws["A3"], ws["A3"].font = closing, vntime        # one shared string, two fonts
    ws["B3"], ws["B3"].font = closing, arial
    ws["A4"] = "RICH-TEXT"
    ws["A5"], ws["A5"].font = 1234.5, vntime
    ws["B5"], ws["B5"].font = '=LEN(A1)&"' + place + '"', vntime
    ws["A6"], ws["A6"].font = body, vntime
    ws["A1"].comment = Comment(body, "Lorvex")
    ws.oddHeader.center.text = place
    ws.oddHeader.center.font = ".VnTime,Bold"
    ws.oddFooter.left.text = "Trang &P"
    wb.defined_names.append(DefinedName("Noi", comment=place, attr_text="'" + place + "'!$A$1"))
    wb.properties.title = greeting
    wb.properties.creator = "Lorvex"

    buffer = io.BytesIO()
    wb.save(buffer)
    rich = ('<si><r><rPr><rFont val=".VnTime"/><sz val="12"/></rPr><t xml:space="preserve">'
            + escape(place) + ' </t></r><r><rPr><rFont val="Arial"/><sz val="11"/></rPr><t>café</t></r></si>')
    out = io.BytesIO()
    with zipfile.ZipFile(buffer) as source, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        names = [item.filename for item in source.infolist()]
        for item in source.infolist():
            data = source.read(item.filename).decode("utf-8")
            if item.filename == "xl/worksheets/sheet1.xml":
                data, table = shared_strings(data, rich)
            elif item.filename == "[Content_Types].xml":
                data = data.replace("</Types>", '<Override PartName="/xl/sharedStrings.xml" ContentType='
                                    '"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
            elif item.filename == "xl/_rels/workbook.xml.rels":
                data = data.replace("</Relationships>", '<Relationship Id="rIdStrings" Type="http://schemas.'
                                    'openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
                                    'Target="sharedStrings.xml"/></Relationships>')
            target.writestr(item, data.encode("utf-8"))
            if item.filename == "xl/workbook.xml":
                target.writestr("xl/sharedStrings.xml", table.encode("utf-8"))
        assert names.index("xl/worksheets/sheet1.xml") < names.index("xl/workbook.xml")
    path = os.path.join(ROOT, "tests", "data", "office", "legacy_workbook.xlsx")
    with open(path, "wb") as f:
        f.write(out.getvalue())


if __name__ == "__main__":
    main()
