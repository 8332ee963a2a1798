#!/usr/bin/python3
# Workbooks as a spreadsheet program leaves them, made with openpyxl, and what openpyxl (a reader
# apart from the project's own) reads back from one.
#   workbook_fixtures.py make CASE PATH   writes the workbook CASE
#   workbook_fixtures.py describe PATH    one line per sheet, cell, merge, width and defined name
#   workbook_fixtures.py parts PATH       one line per part: its name and the SHA-256 of its bytes
import datetime
import hashlib
import sys
import zipfile

import openpyxl
from openpyxl.styles import Font, PatternFill
from openpyxl.workbook.defined_name import DefinedName


def notes(book):
    sheet = book.active
    sheet.title = "Notes"
    sheet["A1"] = "Item"
    sheet["A2"] = 42
    sheet["B2"] = 3.5
    sheet["C2"] = "=A2*B2"
    sheet["A3"] = datetime.date(2026, 1, 2)
    sheet["B3"] = True
    sheet["A1"].font = Font(bold=True)
    sheet["A4"] = "merged"
    sheet.merge_cells("A4:C4")
    sheet["B1"] = "coloured"
    sheet["B1"].fill = PatternFill("solid", fgColor="FF00B050")
    sheet.column_dimensions["B"].width = 21.5
    return sheet


def make(case, path):
    book = openpyxl.Workbook()
    sheet = notes(book)
    if case == "everything":
        hidden = book.create_sheet("Hidden")
        hidden["A1"] = "secret"
        hidden.sheet_state = "hidden"
        old = book.create_sheet("DummyCheck")
        old["A1"] = "Addr"
        old["A2"] = "0x0001"
        book.create_sheet("Manually")["A1"] = "Addr"
        book.defined_names.append(DefinedName("OldFirst", attr_text="DummyCheck!$A$2"))
        book.defined_names.append(DefinedName("Price", attr_text="Notes!$B$2"))
    elif case == "long_text":
        sheet["A5"] = "x" * 40000
    elif case == "backup_chain":
        for name in ["DummyCheck_Backup", "DummyCheck", "Manually_Backup", "Manually"]:
            book.create_sheet(name)["A1"] = name
    elif case == "quoted":
        book.create_sheet("'quoted'")["A1"] = "kept"
    book.save(path)


def colour(c):
    return c.rgb if c is not None and isinstance(c.rgb, str) else ""


def describe(path):
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print("sheet|%s|%s" % (sheet.title, sheet.sheet_state))
        for row in sheet.iter_rows():
            for c in row:
                if c.value is None and not c.has_style:
                    continue
                value = c.value
                if isinstance(value, str) and len(value) > 40:
                    value = "%s...(%d)" % (value[:10], len(value))
                print("cell|%s|%s|%s|%r|%s|bold=%s|fill=%s|font=%s %s" % (
                    sheet.title, c.coordinate, c.data_type, value, c.number_format, c.font.b,
                    colour(c.fill.fgColor) if c.fill.fill_type == "solid" else "",
                    c.font.name, c.font.sz))
        for merged in sheet.merged_cells.ranges:
            print("merge|%s|%s" % (sheet.title, merged))
        for key, dimension in sorted(sheet.column_dimensions.items()):
            if dimension.width and dimension.customWidth:
                print("width|%s|%s|%s" % (sheet.title, key, dimension.width))
    for name in book.defined_names.definedName:
        print("name|%s|%s" % (name.name, name.attr_text))


def parts(path):
    with zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            print("%s %s" % (info.filename, hashlib.sha256(archive.read(info)).hexdigest()))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "describe":
        describe(sys.argv[2])
    else:
        parts(sys.argv[2])
