"""What the content generators share: every file a generator writes goes through one Output.

A generator puts its files into its Output as it makes them and may read them back (a later pass
over an earlier one's files sees what this run made, not what is on disk); nothing touches the
disk until finish(). Then a file is written only when its bytes change, and a folder the
generator owns loses the files it no longer makes. With --check nothing is written: finish()
names every file that is out of date, missing or stray and the generator exits 1 if there is one.

    OUT = Output()
    OUT.put('Prefabs/Foo.json', text)              # a path under content/Resources/
    ...
    sys.exit(OUT.finish(parser(__doc__).parse_args().check))
"""
import argparse
import json
import os
import sys

RESOURCES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content', 'Resources'))


def parser(doc):
    """The command line every generator takes; a generator adds its own options to it."""
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--check', action='store_true',
                    help='write nothing; name each file that is out of date, missing or stray, and exit 1 if any is')
    return ap


class Output:
    def __init__(self, root=RESOURCES, name=None):
        self.root = root
        self.name = name or os.path.splitext(os.path.basename(sys.argv[0]))[0]
        self.files = {}  # path under root -> bytes
        self.owned = []  # (folder, suffix): every such file under the folder is this generator's

    def full(self, rel):
        return os.path.join(self.root, rel)

    def put(self, rel, data):
        self.files[rel] = data.encode('utf-8') if isinstance(data, str) else bytes(data)

    def read(self, rel):
        """The file as this run left it: what was put, else what is on disk."""
        if rel in self.files:
            return self.files[rel]
        with open(self.full(rel), 'rb') as f:
            return f.read()

    def text(self, rel):
        return self.read(rel).decode('utf-8')

    def json(self, rel):
        return json.loads(self.text(rel))

    def own(self, folder, suffix=''):
        """Every file under `folder` ending in `suffix` is made here: one this run does not put is
        stray. Call it only on a run that makes all of them (not on one limited to some paths)."""
        self.owned.append((folder.rstrip('/'), suffix))

    def strays(self):
        out = []
        for folder, suffix in self.owned:
            for d, _, names in os.walk(self.full(folder)):
                for n in names:
                    rel = os.path.relpath(os.path.join(d, n), self.root).replace(os.sep, '/')
                    if n.endswith(suffix) and rel not in self.files:
                        out.append(rel)
        return sorted(set(out))

    def finish(self, check, noun='files'):
        """Writes what changed and removes the strays, or with `check` only names them. Returns the
        exit status: 1 when a check finds anything."""
        stale, missing = [], []
        for rel, data in self.files.items():
            full = self.full(rel)
            if not os.path.exists(full):
                missing.append(rel)
            else:
                with open(full, 'rb') as f:
                    if f.read() == data:
                        continue
                stale.append(rel)
            if not check:
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, 'wb') as f:
                    f.write(data)
        strays = self.strays()
        if not check:
            for rel in strays:
                os.remove(self.full(rel))
        changed = len(stale) + len(missing)
        if check:
            print('%s: %d of %d %s out of date%s' % (self.name, changed, len(self.files), noun,
                                                    ', %d stray' % len(strays) if strays else ''))
            for what, paths in (('out of date', stale), ('missing', missing), ('stray', strays)):
                for rel in paths:
                    print('  %s: %s' % (what, rel))
            return 1 if changed or strays else 0
        listed = sorted(stale + missing)
        print('%s: %d of %d %s written%s' % (self.name, changed, len(self.files), noun,
                                            (': ' + ', '.join(listed[:8]) + (' …' if len(listed) > 8 else ''))
                                            if listed else ''))
        if strays:
            print('%s: %d stray files removed: %s' % (self.name, len(strays), ', '.join(strays)))
        return 0
