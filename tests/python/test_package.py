"""The package as a user meets it: what it exports, its help, its stubs."""

import ast
import importlib.metadata
import inspect
import os
import pydoc

import qzt38

FUNCTIONS = ["encode", "decode", "check", "encode_lines", "decode_lines", "check_lines"]
PACKAGE_DIR = os.path.dirname(qzt38.__file__)


def test_the_package_holds_what_it_installs():
    names = sorted(os.listdir(PACKAGE_DIR))
    assert "__init__.py" in names and "__init__.pyi" in names and "py.typed" in names
    assert any(name.startswith("_qzt38.") and name.endswith(".so") for name in names), names


def test_help_shows_each_function_with_its_signature_and_docstring():
    text = pydoc.render_doc(qzt38, renderer=pydoc.plaintext)
    assert "Less-ambiguous texts" in text
    for name in FUNCTIONS:
        function = getattr(qzt38, name)
        parameter = "text" if name in ("encode", "decode", "check") else "data"
        assert str(inspect.signature(function)) == f"({parameter}, /)"
        assert f"{name}({parameter}, /)" in text
        assert len(function.__doc__.splitlines()) > 5
    # No trace of the machinery beneath.
    assert "PyCapsule" not in text and "pybind11" not in text


def test_the_stubs_declare_what_the_package_exports():
    with open(os.path.join(PACKAGE_DIR, "__init__.pyi"), encoding="utf-8") as declarations:
        tree = ast.parse(declarations.read())
    functions = [node for node in tree.body if isinstance(node, ast.FunctionDef)]
    declared = {node.name for node in functions}
    declared |= {node.target.id for node in tree.body if isinstance(node, ast.AnnAssign)}
    assert declared == set(qzt38.__all__)
    assert all(hasattr(qzt38, name) for name in qzt38.__all__)
    # Each declared with the parameters the function takes, positional only
    # (spelt with two leading underscores), overloads included.
    for node in functions:
        parameters = inspect.signature(getattr(qzt38, node.name)).parameters
        named = node.args.posonlyargs + node.args.args
        assert all(argument.arg.startswith("__") for argument in node.args.args), node.name
        assert [argument.arg.lstrip("_") for argument in named] == list(parameters), node.name
        assert not node.args.kwonlyargs and not node.args.vararg and not node.args.kwarg, node.name


def test_the_package_s_metadata_lies_beside_it():
    distribution = importlib.metadata.distribution("qzt38")
    assert distribution.version == qzt38.__version__
    where = os.path.dirname(os.path.abspath(str(distribution.locate_file("qzt38/__init__.py"))))
    assert os.path.samefile(where, PACKAGE_DIR)
    assert distribution.metadata["License"] == "MIT"
    assert distribution.read_text("LICENSE").startswith("MIT License")
