#!/usr/bin/python3
"""Makes the office fixtures of tests/data/office from the project's own text (run by hand):

    /usr/bin/python3 tests/office/make_fixtures.py build/bin/lorvex tests/data/office

legacy.docx: python-docx's template (Word's own: 164 styles, theme, settings, custom XML,
thumbnail) with TCVN3 and VNI text set every way Word sets a font, plus hand-written footnote,
comment, text box and tracked change XML. legacy.odt: python3-odf, with font faces, a parent
style chain, the default style, spans and a header; legacy.fodt: LibreOffice's flat save of it.
expected_*.txt: the Unicode paragraphs each conversion must show, one per line.

The legacy text is made by `lorvex text` from UTF-8, and stored as Word and LibreOffice store
text typed through a legacy keyboard: each byte as its Windows-1252 character.
"""
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

import docx
from docx.shared import Pt
from odf import style, text
from odf.opendocument import OpenDocumentText

LORVEX, OUT = sys.argv[1], sys.argv[2]


def encode(unicode_text, charset):
    data = subprocess.run([LORVEX, "text", "-f", "UTF-8", "-t", charset], input=unicode_text.encode(),
                          stdout=subprocess.PIPE, check=True).stdout
    chars = []
    for b in data:
        try:
            chars.append(bytes([b]).decode("cp1252"))
        except UnicodeDecodeError:
            chars.append(chr(b))
    return "".join(chars)


TITLE = "Cộng hòa xã hội chủ nghĩa Việt Nam"
INHERITED = "Độc lập – Tự do – Hạnh phúc"
THEMED = "Kính gửi ông Nguyễn Văn An"
DIRECT_VNI = "Báo cáo tổng kết năm học"
TABLE = "Bảng điểm học kỳ một"
HEADER = "Trường trung học phổ thông"
FOOTER = "Trang cuối của báo cáo"
FOOTNOTE = "Chú thích ở cuối trang"
COMMENT = "Lời nhận xét của người duyệt"
TEXTBOX = "Hộp chữ trong văn bản"
INSERTED = "Chữ được chèn thêm"
DELETED = "Chữ đã bị xoá"
UNICODE = "café Tiếng Việt đã là Unicode"
PROPERTY_TITLE = "Văn bản lưu trữ"
SPLIT = "Việt"  # a letter and its tone mark in two runs

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def word():
    document = docx.Document()
    styles = document.styles
    body = styles.add_style("VnBody", docx.enum.style.WD_STYLE_TYPE.PARAGRAPH)
    body.font.name = ".VnTime"
    quote = styles.add_style("VnQuote", docx.enum.style.WD_STYLE_TYPE.PARAGRAPH)
    quote.base_style = body
    title = styles.add_style("VnCaps", docx.enum.style.WD_STYLE_TYPE.PARAGRAPH)
    title.font.name = ".VnTimeH"  # the all-capitals face of .VnTime
    title.font.size = Pt(14)

    document.add_paragraph(encode(TITLE.lower(), "TCVN3"), style="VnCaps")
    document.add_paragraph(encode(INHERITED, "TCVN3"), style="VnQuote")
    document.add_paragraph(encode(THEMED, "TCVN3"))  # Normal: the theme's minor font
    run = document.add_paragraph().add_run(encode(DIRECT_VNI, "VNI"))
    run.font.name = "VNI-Times"
    split = document.add_paragraph()
    letters = [encode(c, "VNI") for c in SPLIT]
    first = split.add_run(letters[0] + letters[1] + letters[2][0])
    second = split.add_run(letters[2][1:] + letters[3])
    second.bold = True
    for r in (first, second):
        r.font.name = "VNI-Times"
    cell = document.add_table(rows=1, cols=1).rows[0].cells[0].paragraphs[0].add_run(encode(TABLE, "TCVN3"))
    cell.font.name = ".VnTime"
    uni = document.add_paragraph().add_run(UNICODE)
    uni.font.name = "Arial"
    for marker in ("FOOTNOTE", "COMMENT", "TEXTBOX", "TRACKED"):
        document.add_paragraph(marker)
    section = document.sections[0]
    header = section.header.paragraphs[0].add_run(encode(HEADER, "TCVN3"))
    header.font.name = ".VnTime"
    footer = section.footer.paragraphs[0].add_run(encode(FOOTER, "TCVN3"))
    footer.font.name = ".VnTime"
    document.core_properties.title = encode(PROPERTY_TITLE, "TCVN3")
    document.core_properties.subject = encode(TITLE, "TCVN3")
    buffer = io.BytesIO()
    document.save(buffer)
    return add_word_parts(buffer.getvalue())


def vn_run(content, tag="w:t", font=".VnTime"):
    return (f'<w:r><w:rPr><w:rFonts w:ascii="{font}" w:hAnsi="{font}"/></w:rPr>'
            f'<{tag} xml:space="preserve">{content}</{tag}></w:r>')


def para(runs):
    return f"<w:p>{runs}</w:p>"


def add_word_parts(package):
    source = zipfile.ZipFile(io.BytesIO(package))
    parts = {info.filename: source.read(info.filename) for info in source.infolist()}
    order = [info.filename for info in source.infolist()]
    doc = parts["word/document.xml"].decode()
    textbox = ("<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:inline>"
               "<wp:extent cx=\"1\" cy=\"1\"/><wp:docPr id=\"1\" name=\"box\"/><a:graphic "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
               "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
               "<wps:txbx><w:txbxContent>" + para(vn_run(encode(TEXTBOX, "TCVN3"))) +
               "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>"
               "</wp:inline></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>"
               "<w:txbxContent>" + para(vn_run(encode(TEXTBOX, "TCVN3"))) +
               "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>")
    replacements = {
        "FOOTNOTE": vn_run("") .replace('<w:t xml:space="preserve"></w:t>',
                                        '<w:footnoteReference w:id="1"/>') +
        '<w:r><w:instrText xml:space="preserve"> HYPERLINK "http://a.vn/\u00b8" </w:instrText></w:r>',
        "COMMENT": '<w:commentRangeStart w:id="0"/>' + vn_run("x") +
        '<w:commentRangeEnd w:id="0"/><w:r><w:commentReference w:id="0"/></w:r>',
        "TEXTBOX": textbox,
        "TRACKED": '<w:ins w:id="5" w:author="A" w:date="2001-01-01T00:00:00Z">' + vn_run(encode(INSERTED, "TCVN3")) +
        '</w:ins><w:del w:id="6" w:author="A" w:date="2001-01-01T00:00:00Z">' +
        vn_run(encode(DELETED, "TCVN3"), "w:delText") + "</w:del>",
    }
    for marker, runs in replacements.items():
        doc = re.sub(f"<w:p>(<w:pPr>.*?</w:pPr>)?<w:r><w:t>{marker}</w:t></w:r></w:p>",
                     lambda m, runs=runs: f"<w:p>{m.group(1) or ''}{runs}</w:p>", doc, count=1)
    parts["word/document.xml"] = doc.encode()
    namespaces = f'xmlns:w="{W}"'
    parts["word/footnotes.xml"] = (
        f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<w:footnotes {namespaces}>'
        '<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
        '<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>'
        f'<w:footnote w:id="1">{para(vn_run(encode(FOOTNOTE, "TCVN3")))}</w:footnote></w:footnotes>').encode()
    parts["word/comments.xml"] = (
        f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<w:comments {namespaces}>'
        f'<w:comment w:id="0" w:author="A" w:initials="A">{para(vn_run(encode(COMMENT, "TCVN3")))}'
        '</w:comment></w:comments>').encode()
    rels = parts["word/_rels/document.xml.rels"].decode()
    rels = rels.replace("</Relationships>",
                        '<Relationship Id="rId90" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                        'relationships/footnotes" Target="footnotes.xml"/><Relationship Id="rId91" '
                        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments" '
                        'Target="comments.xml"/></Relationships>')
    parts["word/_rels/document.xml.rels"] = rels.encode()
    types = parts["[Content_Types].xml"].decode()
    types = types.replace("</Types>",
                          '<Override PartName="/word/footnotes.xml" ContentType="application/vnd.openxmlformats-'
                          'officedocument.wordprocessingml.footnotes+xml"/><Override PartName="/word/comments.xml" '
                          'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml"/>'
                          "</Types>")
    parts["[Content_Types].xml"] = types.encode()
    # The theme's minor (body) Latin font is the legacy font: Normal text reaches it through
    # w:docDefaults' w:asciiTheme="minorHAnsi".
    theme = parts["word/theme/theme1.xml"].decode()
    theme = re.sub(r'(<a:minorFont>\s*<a:latin typeface=")[^"]*', r"\1.VnTime", theme, count=1)
    parts["word/theme/theme1.xml"] = theme.encode()
    fonts = parts["word/fontTable.xml"].decode()
    fonts = fonts.replace("</w:fonts>",
                          '<w:font w:name=".VnTime"><w:panose1 w:val="020B7200000000000000"/>'
                          '<w:charset w:val="00"/><w:family w:val="swiss"/><w:pitch w:val="variable"/></w:font>'
                          '<w:font w:name="VNI-Times"><w:family w:val="auto"/><w:pitch w:val="variable"/></w:font>'
                          "</w:fonts>")
    parts["word/fontTable.xml"] = fonts.encode()
    app = parts["docProps/app.xml"].decode().replace("<Company/>", f"<Company>{encode('Công ty Sách', 'TCVN3')}</Company>")
    parts["docProps/app.xml"] = app.encode()
    for name in ("word/footnotes.xml", "word/comments.xml"):
        order.insert(order.index("word/document.xml") + 1, name)
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in order:
            archive.writestr(name, parts[name])
    return out.getvalue()


def opendocument():
    document = OpenDocumentText()
    for name in (".VnTime", "VNI-Times", "Liberation Serif"):
        document.fontfacedecls.addElement(style.FontFace(name=name, fontfamily=name, fontfamilygeneric="roman"))
    default = style.DefaultStyle(family="paragraph")
    default.addElement(style.TextProperties(fontname=".VnTime"))
    document.styles.addElement(default)
    body = style.Style(name="VnBody", family="paragraph")
    body.addElement(style.TextProperties(fontname=".VnTime", fontsize="12pt"))
    document.styles.addElement(body)
    quote = style.Style(name="VnQuote", family="paragraph", parentstylename="VnBody")
    document.styles.addElement(quote)
    vni = style.Style(name="Vni", family="text")
    vni.addElement(style.TextProperties(fontname="VNI-Times"))
    vni_bold = style.Style(name="VniBold", family="text", parentstylename="Vni")
    vni_bold.addElement(style.TextProperties(fontweight="bold"))
    unicode_style = style.Style(name="Uni", family="paragraph")
    unicode_style.addElement(style.TextProperties(fontname="Liberation Serif"))
    for s in (vni, vni_bold, unicode_style):
        document.styles.addElement(s)
    header_style = style.Style(name="Hdr", family="paragraph", parentstylename="VnBody")
    document.styles.addElement(header_style)
    layout = style.PageLayout(name="Layout")
    document.automaticstyles.addElement(layout)
    master = style.MasterPage(name="Standard", pagelayoutname=layout)
    header = style.Header()
    header.addElement(text.P(stylename=header_style, text=encode(HEADER, "TCVN3")))
    master.addElement(header)
    document.masterstyles.addElement(master)

    document.text.addElement(text.P(stylename=quote, text=encode(INHERITED, "TCVN3")))
    document.text.addElement(text.P(text=encode(THEMED, "TCVN3")))  # the default style's font
    p = text.P(stylename=body)
    p.addElement(text.Span(stylename=vni, text=encode(DIRECT_VNI, "VNI")))
    document.text.addElement(p)
    letters = [encode(c, "VNI") for c in SPLIT]
    p = text.P(stylename=body)
    p.addElement(text.Span(stylename=vni, text=letters[0] + letters[1] + letters[2][0]))
    p.addElement(text.Span(stylename=vni_bold, text=letters[2][1:] + letters[3]))
    document.text.addElement(p)
    document.text.addElement(text.P(stylename=unicode_style, text=UNICODE))
    from odf import dc
    document.meta.addElement(dc.Title(text=encode(PROPERTY_TITLE, "TCVN3")))
    buffer = io.BytesIO()
    document.write(buffer)
    return buffer.getvalue()


def expected_word():
    return [TITLE.upper(), INHERITED, THEMED, DIRECT_VNI, SPLIT, TABLE, UNICODE, TEXTBOX, INSERTED + DELETED,
            HEADER, FOOTER, FOOTNOTE, COMMENT, PROPERTY_TITLE]


def expected_odt():
    return [INHERITED, THEMED, DIRECT_VNI, SPLIT, UNICODE, HEADER, PROPERTY_TITLE]


os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "legacy.docx"), "wb") as f:
    f.write(word())
with open(os.path.join(OUT, "legacy.odt"), "wb") as f:
    f.write(opendocument())
for name, lines in (("expected_docx.txt", expected_word()), ("expected_odt.txt", expected_odt())):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
if shutil.which("soffice"):
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["soffice", f"-env:UserInstallation=file://{work}/profile", "--headless",
                        "--convert-to", "fodt", "--outdir", work, os.path.join(OUT, "legacy.odt")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(work, "legacy.fodt"), os.path.join(OUT, "legacy.fodt"))
