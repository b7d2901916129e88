// The outside reader of the Lenex writers' tests: reads a ".lxf" or ".lef"
// with the js-lenex package (installed by tools/setup-jslenex.sh), checks
// the parsed tree against the package's Lenex 3.0 schema (its required
// attributes and value lists; the schema's number-or-text types are left
// aside, as real files of other programs break them too) and prints one
// JSON line: {"events", "clubs", "athletes", "relays", "results",
// "entries", "errors": [...]}.
//   node lenex_check.mjs <js-lenex install folder> <file>
import { createRequire } from "module";
import { readFile } from "fs/promises";
import { resolve } from "path";
import { pathToFileURL } from "url";

const [folder, file] = process.argv.slice(2);
const modules = resolve(folder, "node_modules") + "/";
const require = createRequire(modules);
const { Lenex } = await import(pathToFileURL(modules + "js-lenex/build/src/index.js").href);
const Ajv = require("ajv");
const addFormats = require("ajv-formats");

const out = { events: 0, clubs: 0, athletes: 0, relays: 0, results: 0, entries: 0, errors: [] };
try {
    const lenex = await Lenex.LoadLenexFile(await readFile(file));
    const raw = lenex.rawLenexData;
    const schema = JSON.parse(await readFile(modules + "js-lenex/build/src/schema.json"));
    const ajv = new (Ajv.default || Ajv)({ allowUnionTypes: true, strict: false, allErrors: true });
    (addFormats.default || addFormats)(ajv);
    const validate = ajv.compile(schema);
    validate(raw);
    for (const e of validate.errors || []) {
        // "constructor" is a key every JavaScript object has: the schema
        // cannot see the element of that name.
        if (e.keyword === "type" || e.instancePath.startsWith("/constructor"))
            continue;
        if (e.keyword === "anyOf")
            continue; // its branches' errors are listed themselves
        out.errors.push(`${e.instancePath} ${e.message}`);
    }
    const list = (a) => (Array.isArray(a) ? a.filter((x) => x != null) : []);
    for (const meet of list(raw.meets)) {
        for (const session of list(meet.sessions))
            out.events += list(session.events).length;
        for (const club of list(meet.clubs)) {
            out.clubs += 1;
            for (const athlete of list(club.athletes)) {
                out.athletes += 1;
                out.results += list(athlete.results).length;
                out.entries += list(athlete.entries).length;
            }
            for (const relay of list(club.relays)) {
                out.relays += 1;
                out.results += list(relay.results).length;
                out.entries += list(relay.entries).length;
            }
        }
    }
} catch (e) {
    out.errors.push("js-lenex: " + e.message);
}
console.log(JSON.stringify(out));
