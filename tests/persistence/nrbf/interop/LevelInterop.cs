// Counterpart for the save-file interop test: the platform's own serializer reads the
// files our writer produces and writes files for our reader.
//
//   LevelInterop.exe read LIBRARY FILE.dat   prints the record as text
//   LevelInterop.exe write FILE.txt OUT.dat [lean]
//                                            serializes the record described by the text;
//                                            "lean" leaves member types out where the
//                                            reader can know them (TypesWhenNeeded)
//
// Text: one line per member, "name count values...": floats as 8 hex digits of their
// bits, integers in decimal, booleans 0/1, strings as hex of their UTF-8 bytes ("~" when
// empty), links as child:parent.

using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class MyLevelData
{
    public float[] arrayOfPositionsX;
    public float[] arrayOfPositionsY;
    public float[] arrayOfPositionsZ;
    public float[] arrayOfLocalScaleX;
    public int[] arrayOfBaseSortingOrder;
    public string[] arrayOfSortingLayerName;
    public bool[] arrayOfIsAllowToDrag;
    public bool[] arrayOfActiveStatus;
    public int[] arrayOfGeneratorObjectUsed;
    public bool[] arrayOfSwitcherObjectsUsed;
    public int[] arrayOfStateChangerObjectsUsed;
    public serializationInfo[] arrayOfStructure;
    public float CameraX;
}

[Serializable]
public struct serializationInfo
{
    public int childIndex;
    public int parentIndex;
}

sealed class LibraryBinder : SerializationBinder
{
    private readonly string library;

    public LibraryBinder(string library) { this.library = library; }

    public override Type BindToType(string assemblyName, string typeName)
    {
        if (assemblyName == library)
        {
            Type t = typeof(MyLevelData).Assembly.GetType(typeName);
            if (t != null) return t;
        }
        throw new SerializationException("no type " + typeName + " in " + assemblyName);
    }
}

static class LevelInterop
{
    static int Main(string[] args)
    {
        try
        {
            if (args.Length == 3 && args[0] == "read") return Read(args[1], args[2]);
            if (args.Length == 3 && args[0] == "write") return Write(args[1], args[2], false);
            if (args.Length == 4 && args[0] == "write" && args[3] == "lean")
                return Write(args[1], args[2], true);
            Console.Error.WriteLine("usage: read LIBRARY FILE.dat | write FILE.txt OUT.dat [lean]");
            return 2;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }

    static int Read(string library, string path)
    {
        var formatter = new BinaryFormatter();
        formatter.Binder = new LibraryBinder(library);
        MyLevelData d;
        using (var stream = File.OpenRead(path))
        {
            d = (MyLevelData)formatter.Deserialize(stream);
            if (stream.Position != stream.Length) throw new Exception("bytes left after the record");
        }
        var sb = new StringBuilder();
        Floats(sb, "arrayOfPositionsX", d.arrayOfPositionsX);
        Floats(sb, "arrayOfPositionsY", d.arrayOfPositionsY);
        Floats(sb, "arrayOfPositionsZ", d.arrayOfPositionsZ);
        Floats(sb, "arrayOfLocalScaleX", d.arrayOfLocalScaleX);
        Ints(sb, "arrayOfBaseSortingOrder", d.arrayOfBaseSortingOrder);
        Strings(sb, "arrayOfSortingLayerName", d.arrayOfSortingLayerName);
        Bools(sb, "arrayOfIsAllowToDrag", d.arrayOfIsAllowToDrag);
        Bools(sb, "arrayOfActiveStatus", d.arrayOfActiveStatus);
        Ints(sb, "arrayOfGeneratorObjectUsed", d.arrayOfGeneratorObjectUsed);
        Bools(sb, "arrayOfSwitcherObjectsUsed", d.arrayOfSwitcherObjectsUsed);
        Ints(sb, "arrayOfStateChangerObjectsUsed", d.arrayOfStateChangerObjectsUsed);
        Links(sb, "arrayOfStructure", d.arrayOfStructure);
        Floats(sb, "CameraX", new float[] { d.CameraX });
        Console.Out.Write(sb.ToString());
        return 0;
    }

    static string Bits(float f) { return BitConverter.ToUInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }

    static void Line(StringBuilder sb, string name, int count, IEnumerable<string> items)
    {
        sb.Append(name).Append(' ').Append(count);
        foreach (var s in items) sb.Append(' ').Append(s);
        sb.Append('\n');
    }

    static void Null(StringBuilder sb, string name) { sb.Append(name).Append(" null\n"); }

    static void Floats(StringBuilder sb, string name, float[] v)
    {
        if (v == null) { Null(sb, name); return; }
        Line(sb, name, v.Length, Array.ConvertAll(v, Bits));
    }

    static void Ints(StringBuilder sb, string name, int[] v)
    {
        if (v == null) { Null(sb, name); return; }
        Line(sb, name, v.Length, Array.ConvertAll(v, i => i.ToString()));
    }

    static void Bools(StringBuilder sb, string name, bool[] v)
    {
        if (v == null) { Null(sb, name); return; }
        Line(sb, name, v.Length, Array.ConvertAll(v, b => b ? "1" : "0"));
    }

    static void Strings(StringBuilder sb, string name, string[] v)
    {
        if (v == null) { Null(sb, name); return; }
        Line(sb, name, v.Length, Array.ConvertAll(v, s =>
        {
            if (s == null) return "null";
            if (s.Length == 0) return "~";
            return BitConverter.ToString(Encoding.UTF8.GetBytes(s)).Replace("-", "").ToLowerInvariant();
        }));
    }

    static void Links(StringBuilder sb, string name, serializationInfo[] v)
    {
        if (v == null) { Null(sb, name); return; }
        Line(sb, name, v.Length, Array.ConvertAll(v, l => l.childIndex + ":" + l.parentIndex));
    }

    static int Write(string textPath, string outPath, bool lean)
    {
        var fields = new Dictionary<string, string[]>();
        foreach (var line in File.ReadAllLines(textPath))
        {
            if (line.Length == 0) continue;
            var parts = line.Split(' ');
            int count = int.Parse(parts[1]);
            if (parts.Length != count + 2) throw new Exception("bad line: " + line);
            var items = new string[count];
            Array.Copy(parts, 2, items, 0, count);
            fields[parts[0]] = items;
        }
        var d = new MyLevelData();
        d.arrayOfPositionsX = Array.ConvertAll(fields["arrayOfPositionsX"], ParseFloat);
        d.arrayOfPositionsY = Array.ConvertAll(fields["arrayOfPositionsY"], ParseFloat);
        d.arrayOfPositionsZ = Array.ConvertAll(fields["arrayOfPositionsZ"], ParseFloat);
        d.arrayOfLocalScaleX = Array.ConvertAll(fields["arrayOfLocalScaleX"], ParseFloat);
        d.arrayOfBaseSortingOrder = Array.ConvertAll(fields["arrayOfBaseSortingOrder"], int.Parse);
        d.arrayOfSortingLayerName = Array.ConvertAll(fields["arrayOfSortingLayerName"], ParseString);
        d.arrayOfIsAllowToDrag = Array.ConvertAll(fields["arrayOfIsAllowToDrag"], s => s == "1");
        d.arrayOfActiveStatus = Array.ConvertAll(fields["arrayOfActiveStatus"], s => s == "1");
        d.arrayOfGeneratorObjectUsed = Array.ConvertAll(fields["arrayOfGeneratorObjectUsed"], int.Parse);
        d.arrayOfSwitcherObjectsUsed = Array.ConvertAll(fields["arrayOfSwitcherObjectsUsed"], s => s == "1");
        d.arrayOfStateChangerObjectsUsed = Array.ConvertAll(fields["arrayOfStateChangerObjectsUsed"], int.Parse);
        d.arrayOfStructure = Array.ConvertAll(fields["arrayOfStructure"], s =>
        {
            var pair = s.Split(':');
            var l = new serializationInfo();
            l.childIndex = int.Parse(pair[0]);
            l.parentIndex = int.Parse(pair[1]);
            return l;
        });
        d.CameraX = ParseFloat(fields["CameraX"][0]);

        // Empty arrays of every other member are written as null, as another writer
        // might; the reader must take them as empty.
        if (d.arrayOfPositionsY.Length == 0) d.arrayOfPositionsY = null;
        if (d.arrayOfBaseSortingOrder.Length == 0) d.arrayOfBaseSortingOrder = null;
        if (d.arrayOfSortingLayerName.Length == 0) d.arrayOfSortingLayerName = null;
        if (d.arrayOfActiveStatus.Length == 0) d.arrayOfActiveStatus = null;
        if (d.arrayOfSwitcherObjectsUsed.Length == 0) d.arrayOfSwitcherObjectsUsed = null;
        if (d.arrayOfStructure.Length == 0) d.arrayOfStructure = null;

        using (var stream = File.Create(outPath))
        {
            var formatter = new BinaryFormatter();
            if (lean) formatter.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
            formatter.Serialize(stream, d);
        }
        return 0;
    }

    static float ParseFloat(string hex)
    {
        return BitConverter.ToSingle(BitConverter.GetBytes(Convert.ToUInt32(hex, 16)), 0);
    }

    // Equal strings are interned so that the serializer writes repeats as references.
    static string ParseString(string hex)
    {
        if (hex == "~") return string.Intern("");
        var bytes = new byte[hex.Length / 2];
        for (int i = 0; i < bytes.Length; ++i) bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
        return string.Intern(Encoding.UTF8.GetString(bytes));
    }
}
