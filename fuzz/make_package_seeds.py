#!/usr/bin/env python3
"""Writes the seed packages of the package fuzz target into fuzz/corpus/package (run by hand)."""
import io
import os
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "package")
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def package(name, entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for entry, data, method in entries:
            archive.writestr(zipfile.ZipInfo(entry), data, compress_type=method)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(buffer.getvalue())


os.makedirs(HERE, exist_ok=True)
D, S = zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED
package("word", [
    ("[Content_Types].xml", '<?xml version="1.0"?><Types/>', D),
    ("word/document.xml", f'<w:document {W}><w:body><w:p><w:r><w:rPr><w:rFonts w:ascii=".VnTime"/>'
     '</w:rPr><w:t xml:space="preserve">C\xb8c &amp; b\xb9n</w:t></w:r></w:p></w:body></w:document>', D),
])
package("odt", [
    ("mimetype", "application/vnd.oasis.opendocument.text", S),
    ("content.xml", '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:'
     'office:1.0"><![CDATA[x]]><!-- c --><?pi x?></office:document-content>', D),
])
