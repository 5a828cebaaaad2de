#!/bin/sh
# Builds an archive tree as an office keeps one, from the project's own text only: nested
# folders with Vietnamese names; TCVN3, VNI, VISCII, VPS, Windows-1258 and mixed documents made
# by lorvex itself from one Unicode letter; documents already converted; English, French and
# Russian documents; files that are no documents (a PDF, a PNG, an empty file, a zip named
# .rtf); a symbolic link inside the tree and a read-only document.
#   make_archive.sh LORVEX DIR
set -eu
lorvex=$1
dir=$2
mkdir -p "$dir/Công văn/2001" "$dir/Công văn/2002/Quyết định" "$dir/Thư từ" "$dir/other"

# The letter, as a Unicode document in a Unicode font (UTF-8 text, read as UTF-8).
letter='Cộng hòa xã hội chủ nghĩa Việt Nam\par
Kính gửi: Ông Nguyễn Văn An, Trường Đại học Sư phạm Hà Nội\par
Chúng tôi trân trọng mời ông đến dự buổi gặp mặt đầu năm.\par'
unicode_rtf() {
  printf '{\\rtf1\\ansi{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}\\f0 %s\n}' "$letter"
}
unicode_rtf > "$dir/source.utf8.rtf"

# Each legacy charset's document: the letter converted by lorvex into it (its fonts renamed to
# the charset's own).
for pair in "TCVN3:Công văn/2001/thư mời.rtf" "VNI:Công văn/2001/báo cáo.rtf" \
            "VISCII:Công văn/2002/Quyết định/qd-12.rtf" "VPS:Thư từ/vps.rtf" \
            "WINCP-1258:Thư từ/cp1258.rtf"; do
  charset=${pair%%:*}
  "$lorvex" convert --quiet -f UTF-8 -t "$charset" "$dir/source.utf8.rtf" -o "$dir/${pair#*:}"
done
# A document mixing a TCVN3 font and a VNI font, with a Unicode font's text between them.
tcvn=$("$lorvex" convert --quiet -f UTF-8 -t TCVN3 "$dir/source.utf8.rtf" | sed -n 's/.*\\f0 //p' | head -n 1)
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}{\\f2 Arial;}}\\f0 %s{\\f1 Vie\\'"'"'e4t Nam}{\\f2 caf\\u233\\'"'"'e9}}' \
  "$tcvn" > "$dir/Công văn/2002/hỗn hợp.rtf"
# Already converted: the letter as Unicode RTF, as lorvex writes it.
"$lorvex" convert --quiet -f UTF-8 -t UNICODE "$dir/source.utf8.rtf" -o "$dir/Công văn/đã chuyển.rtf"
rm "$dir/source.utf8.rtf"

# Other languages, in fonts that name no Vietnamese charset.
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear Sir, the meeting is on Monday.\\par}' > "$dir/other/english.rtf"
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Book Antiqua;}}\\f0 Le caf\\'"'"'e9 est tr\\'"'"'e8s chaud \\'"'"'e0 No\\'"'"'ebl.\\par}' > "$dir/other/french.rtf"
printf '{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Times New Roman;}}\\f0 \\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090?\\par}' > "$dir/other/russian.rtf"

# Files that are no documents.
printf '%%PDF-1.4\n%%\342\343\317\323\n1 0 obj\n<<>>\nendobj\n' > "$dir/other/scan.pdf"
printf '\211PNG\r\n\032\n\000\000\000\rIHDR' > "$dir/other/logo.png"
: > "$dir/other/empty.rtf"
printf 'PK\003\004\024\000\000\000\000\000not an rtf' > "$dir/other/archive.rtf"

# A link to a document of the tree, and a read-only document.
ln -s "../Công văn/2001/thư mời.rtf" "$dir/Thư từ/link.rtf"
cp "$dir/Công văn/2001/báo cáo.rtf" "$dir/Thư từ/chỉ đọc.rtf"
chmod a-w "$dir/Thư từ/chỉ đọc.rtf"
