#!/usr/bin/env python3
"""Checks JSON files against a JSON Schema (draft 2020-12) and prints one line per file:
"FILE: ok", or "FILE: error: PLACE: REASON" for each problem. Exits 0 when every file is valid, 1
otherwise, 2 when the schema or the jsonschema module is missing.

usage: validate_json_schema.py SCHEMA FILE...
   e.g. tools/validate_json_schema.py assets/levels/level.schema.json assets/levels/level*.json
"""
import json
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    try:
        import jsonschema
    except ImportError:
        print("validate_json_schema: the Python jsonschema module is missing (Debian: python3-jsonschema; "
              "tools/deps.sh test installs it)", file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    status = 0
    for path in sys.argv[2:]:
        try:
            with open(path, encoding="utf-8") as file:
                document = json.load(file)
        except (OSError, ValueError) as error:
            print(f"{path}: error: (file): {error}")
            status = 1
            continue
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
        for error in errors:
            place = "".join(f"[{p}]" if isinstance(p, int) else f".{p}" for p in error.absolute_path)
            print(f"{path}: error: {place.lstrip('.') or '(root)'}: {error.message}")
        if errors:
            status = 1
        else:
            print(f"{path}: ok")
    return status


if __name__ == "__main__":
    sys.exit(main())
