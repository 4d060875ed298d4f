#!/usr/bin/python3
# Writes "Notes/Notes.dat" and "Diary/Diary.dat" as the old program left them:
# Windows-1252, CR LF, quoted items, texts escaped as =XX.
# Arguments: the data folder and "legacy" (with 8-bit letters) or "ascii".
import os
import sys

folder, kind = sys.argv[1], sys.argv[2]
notes = [
    '4536000000,4536000000,Plain,"Just text",-1,-1,-1,-1,0,-1,1,,,87654321',
    '4536012345,4536112345,"A, ""quoted"" title",Milk=0D=0A1=3D1,100,120,218,240,1,13433336,0,S-1,,12345678',
]
diary = [
    '4536012345,4536112345,"First entry",Summary=0D=0Aline,10,20,520,451,0,diary.rtf',
    '4536200000,4536200000,"Escaped name",kept,-1,-1,-1,-1,0,../x.rtf',
    '4536300000,4536300000,"Absolute name","kept too",-1,-1,-1,-1,0,/etc/passwd',
]
if kind == "legacy":
    # A Windows-1252 letter raw in a title and escaped in a text.
    notes.append('4536400000,4536400000,"Caf\xe9 list",Cr=E8me,-1,-1,-1,-1,0,-1,1,,,11112222')
for name, lines in (("Notes/Notes.dat", notes), ("Diary/Diary.dat", diary)):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp1252") + b"\r\n")
