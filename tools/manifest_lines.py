"""Keeps a generator's own sprite lines in content/Resources/manifest.json, one entry a line, and
touches nothing else there (other tools and hand edits own the other lines)."""
import json
import re

MANIFEST = "manifest.json"  # under content/Resources/


def merge_sprites(out, entries):
    """Refreshes each of `entries` (path -> manifest record) in place; adds the new ones, in their
    order, at the top of "sprites". The manifest goes through `out`, the generator's Output."""
    text = out.text(MANIFEST)
    new = []
    for p, v in entries.items():
        line = "\n    %s: %s" % (json.dumps(p), json.dumps(v, separators=(", ", ": ")))
        m = re.compile(r"\n[ \t]*%s\s*:\s*\{[^{}]*\}" % re.escape(json.dumps(p))).search(text)
        if m:
            text = text[:m.start()] + line + text[m.end():]
        else:
            new.append(line)
    if new:
        m = re.search(r'"sprites"\s*:\s*\{', text)
        if not m:
            raise SystemExit("manifest has no \"sprites\"")
        text = text[:m.end()] + ",".join(new) + "," + text[m.end():]
    json.loads(text)
    out.put(MANIFEST, text)
