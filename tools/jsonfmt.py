"""The layout of the JSON files the generators write: compact, still diffable."""
import json


def fmt(o, ind=0):
    # Anything that fits on one line stays there.
    one = json.dumps(o, ensure_ascii=False, separators=(', ', ': '))
    if len(one) + 2 * ind <= 130 or not isinstance(o, (dict, list)):
        return one
    pad = '  ' * (ind + 1)
    if isinstance(o, dict):
        items = [pad + json.dumps(k) + ': ' + fmt(v, ind + 1) for k, v in o.items()]
        return '{\n' + ',\n'.join(items) + '\n' + '  ' * ind + '}'
    items = [pad + fmt(v, ind + 1) for v in o]
    return '[\n' + ',\n'.join(items) + '\n' + '  ' * ind + ']'
