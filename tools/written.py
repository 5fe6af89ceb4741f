"""What the content generators share: a generated file is written only when its bytes change, and
--check only reports the ones that would be."""
import os


def refresh(full, data, check):
    """True when the file at full does not hold data yet; then writes it, unless check."""
    old = None
    if os.path.exists(full):
        with open(full, 'rb') as f:
            old = f.read()
    if old == data:
        return False
    if not check:
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'wb') as f:
            f.write(data)
    return True


def report(stale, total, noun, check):
    verb = 'out of date' if check else 'written'
    listed = (': ' + ', '.join(stale[:8]) + (' …' if len(stale) > 8 else '')) if stale else ''
    print('%d of %d %s %s%s' % (len(stale), total, noun, verb, listed))
